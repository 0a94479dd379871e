// Activation and close of the main window: the start-up arguments, the last session, the
// files written at close, the session switch, Reset and the restart.
#include "framework/FileLog.h"
#include "framework/Pump.h"
#include "main_window/Unit1.h"
#include "platform/Clock.h"
#include "platform/Launcher.h"
#include "playlist/ListFile.h"
#include "playlist/TListView.h"
#include "settings/Settings.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>

QString TForm1::SessionFilePath() const {
    return FilesDir + QStringLiteral("/loadlast.tvx");
}

void TForm1::FormActivate() {
    if (!StartupArguments.isEmpty()) {
        // An argument that cannot be played is told in the error box; the last session is
        // restored all the same, so that the next close does not save the bad row over it.
        RunHandler([this] {
            for (const QByteArray& argument : StartupArguments) {
                FileToListView(argument);
            }
            Pump();
            PlayClick();
        });
    }
    if (LoadLastSessionatstart1->isChecked() && QFile::exists(SessionFilePath())) {
        try {
            ReadListFile(SessionFilePath(), *ListView1);
        } catch (const std::exception&) {
            platform_.clock->sleepMs(2);
        }
    }
}

void TForm1::FormClose() {
    WriteIni();
    try {
        WriteListFile(SessionFilePath(), *ListView1);
    } catch (const std::exception&) {
        platform_.clock->sleepMs(2);
    }
}

void TForm1::LoadLastSessionatstart1Click() {
    LoadLastSessionatstart1->setChecked(!LoadLastSessionatstart1->isChecked());
}

void TForm1::Reset1Click() {
    ApplySettings(settings::Values());
    // A file that cannot be removed stays, and the restart goes on; why goes to the log.
    for (const QString& path : {settings::SettingsPath(FilesDir), SessionFilePath()}) {
        QFile file(path);
        if (file.exists() && !file.remove()) {
            qCDebug(lcFiles).noquote() << "not removed:" << path << file.errorString();
        }
    }
    AppRestart();
}

void TForm1::AppRestart() {
    // The program's own executable, started directly with no arguments.
    platform_.launcher->startDetached(platform_.executablePath, {});
    EndWithoutClose();
}

void TForm1::EndWithoutClose() {
    // Neither the settings nor the session file is written again.
    closing_ = true;
    QCoreApplication::quit();
}
