// The settings keys against the file's text: pure, no file or window access.
#include "settings/Settings.h"

namespace settings {
namespace {

// How each kind of value is read (a missing key gives `fallback`) and written.
int readInteger(const IniDocument& ini, const char* key, int fallback) {
    // The fallback goes to the document, which returns it for a missing key.
    return ini.readInteger(kSection, key, fallback);
}
void writeInteger(IniDocument& ini, const char* key, int value) {
    ini.writeInteger(kSection, key, value);
}

QByteArray readText(const IniDocument& ini, const char* key, const QByteArray& fallback) {
    // Only a key the document reports as absent gives the fallback; any text it returns is kept as
    // it is.
    return ini.readString(kSection, key).value_or(fallback);
}
void writeText(IniDocument& ini, const char* key, const QByteArray& value) {
    ini.writeString(kSection, key, value);
}

Colour readColour(const IniDocument& ini, const char* key, Colour fallback) {
    const std::optional<QByteArray> text = ini.readString(kSection, key);
    // The fallback covers only an absent key. A present text goes through TextToColour, so a text
    // it cannot convert throws instead of falling back to the default.
    return text ? TextToColour(*text) : fallback;
}
void writeColour(IniDocument& ini, const char* key, Colour value) {
    ini.writeString(kSection, key, ColourToText(value));
}

bool readBool(const IniDocument& ini, const char* key, bool fallback) {
    return ini.readBool(kSection, key, fallback);
}
void writeBool(IniDocument& ini, const char* key, bool value) {
    ini.writeBool(kSection, key, value);
}

} // namespace

QString SettingsPath(const QString& folder) {
    // The folder is joined as given: "a/" gives "a//Tovix.ini".
    return folder + QLatin1Char('/') + QLatin1String(kFileName);
}

void ReadValues(const IniDocument& ini, Values& values) {
// One assignment per table row, with the helper picked by pasting the Written column. For example,
// values.volume = readInteger(ini, "Volume", 3). Each Written entry must therefore match one of
// the read helpers above.
#define TOVIX_SETTINGS_READ(name, written, type, field, fallback)                                  \
    values.field = read##written(ini, #name, fallback);
    TOVIX_SETTINGS_KEYS(TOVIX_SETTINGS_READ)
#undef TOVIX_SETTINGS_READ
}

void WriteValues(IniDocument& ini, const Values& values) {
// The same expansion with the write helpers, for example writeColour(ini, "Colour",
// values.colour), in table order.
#define TOVIX_SETTINGS_WRITE(name, written, type, field, fallback)                                 \
    write##written(ini, #name, values.field);
    TOVIX_SETTINGS_KEYS(TOVIX_SETTINGS_WRITE)
#undef TOVIX_SETTINGS_WRITE
}

} // namespace settings
