#pragma once
// The settings file "Tovix.ini" beside the executable: one section, five keys. The keys,
// the section and the defaults are in the one table below; TForm1::ReadIni and
// TForm1::WriteIni (Settings.cpp) apply them to the window.
#include "framework/Colour.h"
#include "framework/IniFile.h"

#include <QByteArray>
#include <QString>
#include <array>

namespace settings {

inline constexpr char kFileName[] = "Tovix.ini";
inline constexpr char kSection[] = "Option";

enum class Key { Volume, LastDir, Colour, FontCol, LoadLast };

struct KeyInfo {
    Key key;
    const char* name;
    const char* defaultText; // the value a missing key reads as, in the file's text form
};

// In the order the keys are read and written.
inline constexpr std::array<KeyInfo, 5> kKeys = {{
    {Key::Volume, "Volume", "3"},
    {Key::LastDir, "LastDir", ""},
    {Key::Colour, "Colour", "clMoneyGreen"},
    {Key::FontCol, "FontCol", "clWindowText"},
    {Key::LoadLast, "LoadLast", "1"},
}};

// The five values as the program holds them.
struct Values {
    int volume = 3;
    QByteArray lastDir;
    Colour colour = colours::clMoneyGreen;
    Colour fontColour = colours::clWindowText;
    bool loadLast = true;
};

// "<exeDir>/Tovix.ini".
QString SettingsPath(const QString& exeDir);

// Reads the keys in table order into `values`. A colour text that is neither a name nor a
// number throws EConvertError there: the keys before it are read, it and the keys after it
// keep what `values` held.
void ReadValues(const IniDocument& ini, Values& values);
// Writes the five keys in table order.
void WriteValues(IniDocument& ini, const Values& values);

} // namespace settings
