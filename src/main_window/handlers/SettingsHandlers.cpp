// The settings file on disk and in the window: read once while the main window is created,
// written at close and when the shutdown countdown runs out. The keys and defaults are in
// Settings.h; the window's state and the settings meet only in SettingsOfWindow and
// ApplySettings.
#include "framework/ErrorBox.h"
#include "framework/FileLog.h"
#include "framework/WholeFile.h"
#include "main_window/Unit1.h"
#include "platform/Clock.h"
#include "platform/FilesFolder.h"
#include "playlist/TListView.h"
#include "settings/Settings.h"
#include "widgets/TTrackBar.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>

settings::Values TForm1::SettingsOfWindow() const {
    settings::Values values;
    values.volume = Volume;
    values.lastDir = QFile::encodeName(LastDir);
    values.colour = ListView1->Color();
    values.fontColour = ListView1->FontColor();
    values.loadLast = LoadLastSessionatstart1->isChecked();
    return values;
}

void TForm1::ApplySettings(const settings::Values& values) {
    Volume = values.volume;
    // Moving the slider runs its handler, which sets the sound's volume and Volume to the
    // slider's step; a value the slider cannot take stays in Volume as it was read.
    TrackBar2->SetPosition(values.volume);
    LastDir = QFile::decodeName(values.lastDir);
    ListView1->SetColor(values.colour);
    ListView1->SetFontColor(values.fontColour);
    LoadLastSessionatstart1->setChecked(values.loadLast);
}

void TForm1::ReadIni() {
    // A missing or unreadable file reads as all defaults; why one that is there could not be
    // read goes to the log.
    const QString path = settings::SettingsPath(FilesDir);
    QString why;
    const std::optional<QByteArray> bytes = ReadWholeFile(path, settings::kMaxFileSize, &why);
    if (!bytes && QFileInfo::exists(path)) {
        qCDebug(lcFiles).noquote() << "settings not read:" << why;
    }
    const IniDocument ini = IniDocument::parse(bytes.value_or(QByteArray()));
    settings::Values values = SettingsOfWindow();
    try {
        settings::ReadValues(ini, values);
    } catch (const EConvertError& error) {
        // A colour text that is no colour: the error box tells it, the keys from that one on
        // keep the window's own state, and creation goes on.
        ShowApplicationError(error.message());
    }
    ApplySettings(values);
}

void TForm1::WriteIni() {
    const QString path = settings::SettingsPath(FilesDir);
    MakeFilesFolder(FilesDir);
    // The other lines of an existing file are kept, so a file that is there but cannot be
    // read is not replaced either.
    QString error;
    std::optional<QByteArray> existing;
    if (QFileInfo::exists(path)) {
        existing = ReadWholeFile(path, settings::kMaxFileSize, &error);
    } else {
        existing = QByteArray();
    }
    if (existing) {
        IniDocument ini = IniDocument::parse(*existing);
        settings::WriteValues(ini, SettingsOfWindow());
        if (WriteWholeFile(path, ini.toBytes(), &error)) {
            return;
        }
    }
    // "Unable to write to <path>": swallowed, after a short wait; the reason goes to the log.
    qCDebug(lcFiles).noquote() << "settings not saved:" << error;
    platform_.clock->sleepMs(2);
}
