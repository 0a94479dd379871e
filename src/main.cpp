// The program entry: the application object, its title, the hand-over to a player already
// running, the main window with its desktop services, the message loop.
#include "audio/AudioEngineDevice.h"
#include "desktop/CommandLineHelp.h"
#include "desktop/DesktopServices.h"
#include "desktop/QtTranslations.h"
#include "desktop/SingleInstance.h"
#include "framework/Application.h"
#include "framework/StartupProbe.h"
#include "main_window/Accessibility.h"
#include "main_window/Unit1.h"
#include "main_window/WindowPlayer.h"
#include "platform/LogindPowerControl.h"
#include "platform/ProcessLauncher.h"
#include "platform/QtDialogs.h"
#include "platform/SystemClock.h"
#include "platform/TerminationSignals.h"
#include "playlist/PathRules.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QSysInfo>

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
// and the desktop's media controls pass URLs), kept as the bytes the system gave. Qt would
// take some of them as its own options ("-style", "-display" ...), so the application object
// sees only the program name and the paths are handed over untouched.
QList<QByteArray> pathArguments(int argc, char** argv) {
    const QByteArray hostName = QSysInfo::machineHostName().toUtf8();
    QList<QByteArray> paths;
    for (int i = 1; i < argc; ++i) {
        paths.append(ArgumentPath(QByteArray(argv[i]), hostName));
    }
    return paths;
}

} // namespace

int main(int argc, char** argv) {
    if (PrintHelpIfAsked(argc, argv)) {
        return 0;
    }
    preferX11();
    const QList<QByteArray> paths = pathArguments(argc, argv);
    int qtArgc = 1;
    Application app(qtArgc, argv);
    LoadQtTranslations(app);
    Application::setApplicationName(QStringLiteral("Tovix v1.01"));
    Application::setDesktopFileName(QStringLiteral("tovix"));
    // The desktop ending the session closes the window as its close box does.
    TerminationSignals endOfSession;

    // A player already runs in this session: it takes the files, and this copy ends.
    SingleInstance instance(QDBusConnection::sessionBus());
    if (instance.handOver(paths)) {
        return 0;
    }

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
    QObject::connect(&endOfSession, &TerminationSignals::received, &form, &TForm1::EndOfSession);
    auto* player = new WindowPlayer(form);
    instance.serve(*player);
    MakeAccessible(form);
    InstallStartupProbe(&form);
    StartDesktopServicesWhenShown(form, *player);
    form.show();
    return Application::exec();
}
