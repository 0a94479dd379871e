// The settings file's INI rules, its keys and colour texts on arbitrary bytes: no crash, no
// hang, and a value written into any document reads back.
#include "framework/Colour.h"
#include "framework/Exception.h"
#include "framework/IniFile.h"
#include "settings/Settings.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    IniDocument ini = IniDocument::parse(bytes);
    settings::Values values;
    try {
        settings::ReadValues(ini, values);
    } catch (const EConvertError&) {
    }
    for (const char* key : settings::kKeyNames) {
        const std::optional<QByteArray> value = ini.readString(settings::kSection, key);
        if (value && value->size() > IniDocument::kMaxValueLength) {
            __builtin_trap();
        }
        try {
            TextToColour(value.value_or(QByteArray()));
        } catch (const EConvertError&) {
        }
    }
    const std::int32_t volume = std::int32_t(size) - 1000;
    ini.writeInteger("Option", "Volume", volume);
    ini.writeString("Option", "Colour", ColourToText(volume));
    const IniDocument back = IniDocument::parse(ini.toBytes());
    if (back.readInteger("Option", "Volume", 0) != volume ||
        back.readString("Option", "Colour") != ColourToText(volume)) {
        __builtin_trap();
    }
    return 0;
}
