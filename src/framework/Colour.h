#pragma once
// Colour values as the program stores them: a signed 32-bit number. 0..0x00FFFFFF is red in
// the lowest byte, then green, then blue; 0xFF000000 + n is system display colour n;
// clNone and clDefault are the two special values.
#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <array>
#include <cstdint>
#include <optional>

using Colour = std::int32_t;

namespace colours {
inline constexpr Colour clNone = 0x1FFFFFFF;
inline constexpr Colour clDefault = 0x20000000;
inline constexpr Colour clBlack = 0x000000;
inline constexpr Colour clWhite = 0xFFFFFF;
inline constexpr Colour clNavy = 0x800000;
inline constexpr Colour clGray = 0x808080;
inline constexpr Colour clTeal = 0x808000;
inline constexpr Colour clMoneyGreen = 0xC0DCC0;
inline constexpr Colour clBtnFace = static_cast<Colour>(0xFF00000F);
inline constexpr Colour clWindow = static_cast<Colour>(0xFF000005);
inline constexpr Colour clWindowText = static_cast<Colour>(0xFF000008);
inline constexpr Colour clInfoBk = static_cast<Colour>(0xFF000018);
inline constexpr Colour clInfoText = static_cast<Colour>(0xFF000017);
} // namespace colours

// The colour to paint with. System colours use the classic desktop defaults (a window is
// white, a button face light grey, a notice background pale yellow); clNone and clDefault
// give an invalid QColor.
QColor ColourToQColor(Colour colour);
// The plain RGB colour value of a QColor (alpha dropped).
Colour QColorToColour(const QColor& colour);

// The names colours are written under, in the playlist file and the settings file. The values
// are all distinct; the order is the one the names are listed in.
struct ColourNameEntry {
    const char* name;
    Colour value;
};
extern const std::array<ColourNameEntry, 52> ColourNames;

// The name of the ColourNames row with exactly this value, or nullptr.
const char* ColourNameOf(Colour colour);
// The value of the ColourNames row with this name, compared without regard to case.
std::optional<Colour> ColourByName(QByteArrayView name);

// The settings file's text form: the colour's name, or "$" and eight upper-case hex digits.
QByteArray ColourToText(Colour colour);
// A colour name (any case) or a number by the integer rule (IntegerText.h). Any other text
// throws EConvertError "'<text>' is not a valid integer value".
Colour TextToColour(QByteArrayView text);
