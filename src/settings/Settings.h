#pragma once
// The settings file "Tovix.ini": one section, five keys. The keys, the section and the
// defaults are here, once; reading and writing them against the file's text is pure (no file
// or window access). TForm1::ReadIni and TForm1::WriteIni (SettingsHandlers.cpp) do the file
// access and apply the values to the window; the list file's look starts from the same colours.
#include "framework/Colour.h"
#include "framework/IniFile.h"

#include <QByteArray>
#include <QString>
#include <array>

namespace settings {

inline constexpr char kFileName[] = "Tovix.ini";
inline constexpr char kSection[] = "Option";

// A settings file larger than this is not ours; it is neither read nor replaced.
inline constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

enum class Key { Volume, LastDir, Colour, FontCol, LoadLast };

struct KeyInfo {
    Key key;
    const char* name;
};

// In the order the keys are read and written.
inline constexpr std::array<KeyInfo, 5> kKeys = {{
    {Key::Volume, "Volume"},
    {Key::LastDir, "LastDir"},
    {Key::Colour, "Colour"},
    {Key::FontCol, "FontCol"},
    {Key::LoadLast, "LoadLast"},
}};

// What a missing key reads as, what the window starts with and what Reset goes back to.
// LastDir's default is the empty text.
inline constexpr int kDefaultVolume = 3; // volume step 0..20
inline constexpr Colour kDefaultColour = colours::clMoneyGreen;
inline constexpr Colour kDefaultFontColour = colours::clWindowText;
inline constexpr bool kDefaultLoadLast = true;

// The five values as the program holds them; a default-made Values holds the defaults.
struct Values {
    int volume = kDefaultVolume;
    QByteArray lastDir;
    Colour colour = kDefaultColour;
    Colour fontColour = kDefaultFontColour;
    bool loadLast = kDefaultLoadLast;
};

// "<folder>/Tovix.ini".
QString SettingsPath(const QString& folder);

// Reads the keys in table order into `values`; a missing key reads as its default. A colour
// text that is neither a name nor a number throws EConvertError there: the keys before it are
// read, it and the keys after it keep what `values` held.
void ReadValues(const IniDocument& ini, Values& values);
// Writes the five keys in table order.
void WriteValues(IniDocument& ini, const Values& values);

} // namespace settings
