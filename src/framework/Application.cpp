/*
 * Registers the embedded fonts at construction; every event is delivered inside RunHandler, so
 * errors escaping a handler reach the error box.
 */
#include "framework/Application.h"

#include "framework/EmbeddedFonts.h"
#include "framework/ErrorBox.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    RegisterEmbeddedFonts();
}

bool Application::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    RunHandler([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
