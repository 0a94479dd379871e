#pragma once
// The application object. Besides QApplication's work it registers the typeface the program
// carries (EmbeddedFonts.h) and catches an error that escapes an event handler of any widget,
// showing it in the application's error box.
#include <QApplication>

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
