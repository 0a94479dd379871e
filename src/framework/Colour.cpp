/*
 * Converts stored colour values to QColor and back, and to and from the text written in the
 * playlist and settings files. A value whose top byte is 0xFF indexes the classic system colour
 * table, plain values unpack as red, green and blue bytes, and any other top byte gives an invalid
 * colour. The text form looks a value up in the name table first and falls back to hex on output
 * and to the integer rule on input.
 */
#include "framework/Colour.h"

#include "framework/Exception.h"
#include "framework/IntegerText.h"

#include <array>

namespace {
// Classic defaults of the 31 system display colours, as 0xRRGGBB.
constexpr std::array<std::uint32_t, 31> kSystemColours = {
    0xC8C8C8, // scroll bar
    0x3A6EA5, // desktop
    0x0A246A, // active caption
    0x808080, // inactive caption
    0xF0F0F0, // menu
    0xFFFFFF, // window
    0x000000, // window frame
    0x000000, // menu text
    0x000000, // window text
    0xFFFFFF, // caption text
    0xD4D0C8, // active border
    0xD4D0C8, // inactive border
    0x808080, // application workspace
    0x316AC5, // highlight
    0xFFFFFF, // highlight text
    0xF0F0F0, // button face
    0xA0A0A0, // button shadow
    0x6D6D6D, // grey text
    0x000000, // button text
    0xD4D0C8, // inactive caption text
    0xFFFFFF, // button highlight
    0x696969, // 3-D dark shadow
    0xE3E3E3, // 3-D light
    0x000000, // info text
    0xFFFFE1, // info background
    0xB5B5B5, // (unused)
    0x0066CC, // hot light
    0x0A246A, // gradient active caption
    0x808080, // gradient inactive caption
    0x316AC5, // menu highlight
    0xF0F0F0, // menu bar
};
} // namespace

QColor ColourToQColor(Colour colour) {
    // Unsigned, because system colours are negative as int32 and the masking and shifting must act
    // on the raw bits.
    const auto value = static_cast<std::uint32_t>(colour);
    if ((value & 0xFF000000u) == 0xFF000000u) {
        const std::uint32_t index = value & 0x00FFFFFFu;
        // The table has 31 entries, so 0xFF00001F and above give an invalid QColor.
        if (index >= kSystemColours.size()) {
            return {};
        }
        return QColor::fromRgb(kSystemColours[index]);
    }
    if ((value & 0xFF000000u) != 0) {
        return {};
    }
    // Red is the lowest byte: 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

Colour QColorToColour(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    // The top byte is always zero here, so the result is a plain RGB value, never a system or
    // special colour.
    return Colour(rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16));
}

const std::array<ColourNameEntry, 52> ColourNames = {{
    {"clBlack", 0x00000000},
    {"clMaroon", 0x00000080},
    {"clGreen", 0x00008000},
    {"clOlive", 0x00008080},
    {"clNavy", 0x00800000},
    {"clPurple", 0x00800080},
    {"clTeal", 0x00808000},
    {"clGray", 0x00808080},
    {"clSilver", 0x00C0C0C0},
    {"clRed", 0x000000FF},
    {"clLime", 0x0000FF00},
    {"clYellow", 0x0000FFFF},
    {"clBlue", 0x00FF0000},
    {"clFuchsia", 0x00FF00FF},
    {"clAqua", 0x00FFFF00},
    {"clWhite", 0x00FFFFFF},
    {"clMoneyGreen", 0x00C0DCC0},
    {"clSkyBlue", 0x00F0CAA6},
    {"clCream", 0x00F0FBFF},
    {"clMedGray", 0x00A4A0A0},
    {"clActiveBorder", Colour(0xFF00000A)},
    {"clActiveCaption", Colour(0xFF000002)},
    {"clAppWorkSpace", Colour(0xFF00000C)},
    {"clBackground", Colour(0xFF000001)},
    {"clBtnFace", Colour(0xFF00000F)},
    {"clBtnHighlight", Colour(0xFF000014)},
    {"clBtnShadow", Colour(0xFF000010)},
    {"clBtnText", Colour(0xFF000012)},
    {"clCaptionText", Colour(0xFF000009)},
    {"clDefault", 0x20000000},
    {"clGradientActiveCaption", Colour(0xFF00001B)},
    {"clGradientInactiveCaption", Colour(0xFF00001C)},
    {"clGrayText", Colour(0xFF000011)},
    {"clHighlight", Colour(0xFF00000D)},
    {"clHighlightText", Colour(0xFF00000E)},
    {"clHotLight", Colour(0xFF00001A)},
    {"clInactiveBorder", Colour(0xFF00000B)},
    {"clInactiveCaption", Colour(0xFF000003)},
    {"clInactiveCaptionText", Colour(0xFF000013)},
    {"clInfoBk", Colour(0xFF000018)},
    {"clInfoText", Colour(0xFF000017)},
    {"clMenu", Colour(0xFF000004)},
    {"clMenuBar", Colour(0xFF00001E)},
    {"clMenuHighlight", Colour(0xFF00001D)},
    {"clMenuText", Colour(0xFF000007)},
    {"clNone", 0x1FFFFFFF},
    {"clScrollBar", Colour(0xFF000000)},
    {"cl3DDkShadow", Colour(0xFF000015)},
    {"cl3DLight", Colour(0xFF000016)},
    {"clWindow", Colour(0xFF000005)},
    {"clWindowFrame", Colour(0xFF000006)},
    {"clWindowText", Colour(0xFF000008)},
}};

// A linear scan in table order; plain RGB values outside the table give nullptr.
const char* ColourNameOf(Colour colour) {
    for (const ColourNameEntry& row : ColourNames) {
        if (row.value == colour) {
            return row.name;
        }
    }
    return nullptr;
}

std::optional<Colour> ColourByName(QByteArrayView name) {
    for (const ColourNameEntry& row : ColourNames) {
        // Case is ignored, so "CLRED" and "clred" both give 0x000000FF.
        if (name.compare(QByteArrayView(row.name), Qt::CaseInsensitive) == 0) {
            return row.value;
        }
    }
    return std::nullopt;
}

QByteArray ColourToText(Colour colour) {
    if (const char* name = ColourNameOf(colour)) {
        return QByteArray(name);
    }
    // Unnamed values print as eight hex digits of the unsigned bits: 0xFF000019, the one system
    // index in the table without a name, gives "$FF000019".
    return '$' + QByteArray::number(static_cast<std::uint32_t>(colour), 16)
                     .toUpper()
                     .rightJustified(8, '0');
}

Colour TextToColour(QByteArrayView text) {
    // A name is tried before a number, so text matching a name never reaches the integer rule; a
    // parsed number is taken as the colour unchanged.
    if (const std::optional<Colour> named = ColourByName(text)) {
        return *named;
    }
    if (const std::optional<std::int32_t> number = ParseIntegerText(text)) {
        return *number;
    }
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value")
                            .arg(QString::fromLocal8Bit(text.data(), text.size())));
}
