#pragma once
// The program's error types. Any of them escaping a handler ends up in the application's
// error box (ShowApplicationError in ErrorBox.h), which shows message() under the
// application title.
#include <QByteArray>
#include <QString>
#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// The media device failed to open a file, or a command needed an open device.
class EMCIDeviceError : public Exception {
public:
    using Exception::Exception;
};

// A row index outside the list (for example a row that has no path sub-item).
class EListError : public Exception {
public:
    using Exception::Exception;
};

// A text or value could not be converted: a colour text that is neither a name nor a number
// (Colour.h), a time that cannot be built from its parts (Countdown.h).
class EConvertError : public Exception {
public:
    using Exception::Exception;
};
