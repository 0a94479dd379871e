#pragma once
// The settings file "Tovix.ini": one section of keys. The keys, the section and the defaults
// are here, once; reading and writing them against the file's text is pure (no file
// or window access). TForm1::ReadIni and TForm1::WriteIni (SettingsHandlers.cpp) do the file
// access and apply the values to the window; the list file's look starts from the same colours.
#include "framework/Colour.h"
#include "framework/IniFile.h"

#include <QByteArray>
#include <QString>

namespace settings {

inline constexpr char kFileName[] = "Tovix.ini";
inline constexpr char kSection[] = "Option";

// A settings file larger than this is not ours; it is neither read nor replaced.
inline constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

// The keys, one line each, in the order they are read and written:
//   KEY(name in the file, how it is written, type, field of Values, default)
// The default is what a missing key reads as, what the window starts with and what Reset goes
// back to. Adding a key is one line here, and the window's side of it in
// TForm1::SettingsOfWindow and ApplySettings (SettingsHandlers.cpp). How a value is written:
// Integer (decimal), Text (the bytes as they are), Colour (a name or a number, Colour.h), Bool
// ("1" or "0"); Settings.cpp reads and writes each.
#define TOVIX_SETTINGS_KEYS(KEY)                                                                   \
    KEY(Volume, Integer, int, volume, 3)                  /* the volume slider's step, 0..20 */    \
    KEY(LastDir, Text, QByteArray, lastDir, QByteArray()) /* the file dialogs' folder */           \
    KEY(Colour, Colour, Colour, colour, colours::clMoneyGreen)      /* the list's background */    \
    KEY(FontCol, Colour, Colour, fontColour, colours::clWindowText) /* the list's text */          \
    KEY(LoadLast, Bool, bool, loadLast, true) /* "Load Last Session at start" */

// The values as the program holds them; a default-made Values holds the defaults.
struct Values {
#define TOVIX_SETTINGS_FIELD(name, written, type, field, fallback) type field = fallback;
    TOVIX_SETTINGS_KEYS(TOVIX_SETTINGS_FIELD)
#undef TOVIX_SETTINGS_FIELD
};

// The keys' names, in table order.
inline constexpr const char* kKeyNames[] = {
#define TOVIX_SETTINGS_NAME(name, written, type, field, fallback) #name,
    TOVIX_SETTINGS_KEYS(TOVIX_SETTINGS_NAME)
#undef TOVIX_SETTINGS_NAME
};

// "<folder>/Tovix.ini".
QString SettingsPath(const QString& folder);

// Reads the keys in table order into `values`; a missing key reads as its default. A colour
// text that is neither a name nor a number throws EConvertError there: the keys before it are
// read, it and the keys after it keep what `values` held.
void ReadValues(const IniDocument& ini, Values& values);
// Writes every key in table order.
void WriteValues(IniDocument& ini, const Values& values);

} // namespace settings
