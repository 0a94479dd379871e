// The settings file: read once while the main window is created, written at close and when
// the shutdown countdown runs out.
#include "main_window/Settings.h"

#include "framework/ErrorBox.h"
#include "framework/FileLog.h"
#include "framework/IntegerText.h"
#include "framework/WholeFile.h"
#include "main_window/Unit1.h"
#include "platform/Clock.h"
#include "platform/FilesFolder.h"
#include "playlist/TListView.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>

namespace settings {
namespace {

// A settings file larger than this is not ours; it is neither read nor replaced.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

// The table is indexed by Key.
static_assert(kKeys[0].key == Key::Volume && kKeys[1].key == Key::LastDir &&
              kKeys[2].key == Key::Colour && kKeys[3].key == Key::FontCol &&
              kKeys[4].key == Key::LoadLast);

const KeyInfo& info(Key key) {
    return kKeys[std::size_t(key)];
}

std::int32_t defaultInteger(Key key) {
    return ParseIntegerText(info(key).defaultText).value_or(0);
}

QByteArray text(const IniDocument& ini, Key key) {
    return ini.readString(kSection, info(key).name).value_or(QByteArray(info(key).defaultText));
}

} // namespace

QString SettingsPath(const QString& exeDir) {
    return exeDir + QLatin1Char('/') + QLatin1String(kFileName);
}

void ReadValues(const IniDocument& ini, Values& values) {
    values.volume = ini.readInteger(kSection, info(Key::Volume).name, defaultInteger(Key::Volume));
    values.lastDir = text(ini, Key::LastDir);
    values.colour = TextToColour(text(ini, Key::Colour));
    values.fontColour = TextToColour(text(ini, Key::FontCol));
    values.loadLast =
        ini.readBool(kSection, info(Key::LoadLast).name, defaultInteger(Key::LoadLast) != 0);
}

void WriteValues(IniDocument& ini, const Values& values) {
    ini.writeInteger(kSection, info(Key::Volume).name, values.volume);
    ini.writeString(kSection, info(Key::LastDir).name, values.lastDir);
    ini.writeString(kSection, info(Key::Colour).name, ColourToText(values.colour));
    ini.writeString(kSection, info(Key::FontCol).name, ColourToText(values.fontColour));
    ini.writeBool(kSection, info(Key::LoadLast).name, values.loadLast);
}

} // namespace settings

namespace {
QString exeDirOf(const QString& executablePath) {
    QString dir = QFileInfo(executablePath).absolutePath();
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/'))) {
        dir.chop(1);
    }
    return dir;
}
} // namespace

void TForm1::ReadIni() {
    ExeDir = exeDirOf(platform_.executablePath);
    const QString path = settings::SettingsPath(FilesDir);
    // A missing or unreadable file reads as all defaults.
    const IniDocument ini =
        IniDocument::parse(ReadWholeFile(path, settings::kMaxFileSize).value_or(QByteArray()));

    settings::Values values;
    values.volume = Volume;
    values.lastDir = QFile::encodeName(LastDir);
    values.colour = ListView1->Color();
    values.fontColour = ListView1->FontColor();
    values.loadLast = LoadLastSessionatstart1->isChecked();
    try {
        settings::ReadValues(ini, values);
    } catch (const EConvertError& error) {
        // A colour text that is no colour: the error box tells it, the keys from that one on
        // keep the window's own state, and creation goes on.
        ShowApplicationError(error.message());
    }
    Volume = values.volume;
    LastDir = QFile::decodeName(values.lastDir);
    ListView1->SetColor(values.colour);
    ListView1->SetFontColor(values.fontColour);
    LoadLastSessionatstart1->setChecked(values.loadLast);
}

void TForm1::WriteIni() {
    ExeDir = exeDirOf(platform_.executablePath);
    const QString path = settings::SettingsPath(FilesDir);
    MakeFilesFolder(FilesDir);

    settings::Values values;
    values.volume = Volume;
    values.lastDir = QFile::encodeName(LastDir);
    values.colour = ListView1->Color();
    values.fontColour = ListView1->FontColor();
    values.loadLast = LoadLastSessionatstart1->isChecked();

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
        settings::WriteValues(ini, values);
        if (WriteWholeFile(path, ini.toBytes(), &error)) {
            return;
        }
    }
    // "Unable to write to <path>": swallowed, after a short wait; the reason goes to the log.
    qCDebug(lcFiles).noquote() << "settings not saved:" << error;
    platform_.clock->sleepMs(2);
}
