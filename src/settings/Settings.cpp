// The settings keys against the file's text: pure, no file or window access.
#include "settings/Settings.h"

namespace settings {
namespace {

// The table is indexed by Key.
static_assert(kKeys[0].key == Key::Volume && kKeys[1].key == Key::LastDir &&
              kKeys[2].key == Key::Colour && kKeys[3].key == Key::FontCol &&
              kKeys[4].key == Key::LoadLast);

const char* name(Key key) {
    return kKeys[std::size_t(key)].name;
}

Colour readColour(const IniDocument& ini, Key key, Colour fallback) {
    const std::optional<QByteArray> text = ini.readString(kSection, name(key));
    return text ? TextToColour(*text) : fallback;
}

} // namespace

QString SettingsPath(const QString& folder) {
    return folder + QLatin1Char('/') + QLatin1String(kFileName);
}

void ReadValues(const IniDocument& ini, Values& values) {
    values.volume = ini.readInteger(kSection, name(Key::Volume), kDefaultVolume);
    values.lastDir = ini.readString(kSection, name(Key::LastDir)).value_or(QByteArray());
    values.colour = readColour(ini, Key::Colour, kDefaultColour);
    values.fontColour = readColour(ini, Key::FontCol, kDefaultFontColour);
    values.loadLast = ini.readBool(kSection, name(Key::LoadLast), kDefaultLoadLast);
}

void WriteValues(IniDocument& ini, const Values& values) {
    ini.writeInteger(kSection, name(Key::Volume), values.volume);
    ini.writeString(kSection, name(Key::LastDir), values.lastDir);
    ini.writeString(kSection, name(Key::Colour), ColourToText(values.colour));
    ini.writeString(kSection, name(Key::FontCol), ColourToText(values.fontColour));
    ini.writeBool(kSection, name(Key::LoadLast), values.loadLast);
}

} // namespace settings
