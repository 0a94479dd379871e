#pragma once
// The application object. Besides QApplication's work it catches an error that escapes an
// event handler of any widget and shows it in the application's error box.
#include <QApplication>

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
