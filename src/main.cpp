// The program entry: the application object, its title, the main window, the message loop.
#include "audio/AudioEngineDevice.h"
#include "desktop/Accessibility.h"
#include "desktop/CommandLineHelp.h"
#include "desktop/DesktopServices.h"
#include "desktop/QtTranslations.h"
#include "framework/Application.h"
#include "framework/StartupProbe.h"
#include "main_window/Unit1.h"
#include "platform/LogindPowerControl.h"
#include "platform/ProcessLauncher.h"
#include "platform/QtDialogs.h"
#include "platform/SystemClock.h"
#include "playlist/PathRules.h"

#include <QByteArray>
#include <QFile>
#include <QSysInfo>
#include <cstring>

namespace {

// Window placement needs screen coordinates, which native Wayland clients cannot use: run
// through XWayland unless the user chose a platform, and natively on Wayland when no X server
// answers at DISPLAY.
void preferX11() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
    }
}

// Every argument is a path for the playlist, or a local "file:" URL naming one (launchers
// and the desktop's media controls pass URLs). Qt would take some of them as its own options
// ("-style", "-display" ...), so the application object sees only the program name and
// the paths are handed over untouched.
QStringList pathArguments(int argc, char** argv) {
    const QByteArray hostName = QSysInfo::machineHostName().toUtf8();
    QStringList paths;
    for (int i = 1; i < argc; ++i) {
        paths.append(QFile::decodeName(ArgumentPath(QByteArray(argv[i]), hostName)));
    }
    return paths;
}

} // namespace

int main(int argc, char** argv) {
    if (PrintHelpIfAsked(argc, argv)) {
        return 0;
    }
    preferX11();
    const QStringList paths = pathArguments(argc, argv);
    int qtArgc = 1;
    Application app(qtArgc, argv);
    LoadQtTranslations(app);
    Application::setApplicationName(QStringLiteral("Tovix v1.01"));
    Application::setDesktopFileName(QStringLiteral("tovix"));

    QtDialogs dialogs;
    ProcessLauncher launcher;
    SystemClock clock;
    LogindPowerControl power;
    AudioEngineDevice media;
    Platform platform;
    platform.dialogs = &dialogs;
    platform.launcher = &launcher;
    platform.clock = &clock;
    platform.power = &power;
    platform.media = &media;
    platform.executablePath = Application::applicationFilePath();

    TForm1 form(platform, paths);
    MakeAccessible(form);
    InstallStartupProbe(&form);
    StartDesktopServicesWhenShown(form);
    form.show();
    return Application::exec();
}
