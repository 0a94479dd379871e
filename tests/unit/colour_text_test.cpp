// Colour names and the settings file's colour texts.
#include "framework/Colour.h"
#include "framework/Exception.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// Each row must convert both ways through TextToColour and ColourToText, and the set of values
// catches two names sharing one value.
TEST(ColourNames, HasFiftyTwoDistinctValues) {
    std::set<Colour> values;
    for (const ColourNameEntry& row : ColourNames) {
        values.insert(row.value);
        EXPECT_EQ(TextToColour(row.name), row.value) << row.name;
        EXPECT_EQ(ColourToText(row.value), row.name);
    }
    EXPECT_EQ(values.size(), 52u);
    EXPECT_EQ(ColourByName("clMoneyGreen"), 0x00C0DCC0);
    // Name lookup ignores case, so an all-lowercase name still finds its value.
    EXPECT_EQ(ColourByName("clwindowtext"), Colour(0xFF000008));
    // A text that only begins with a known name finds nothing, so the lookup is not by prefix.
    EXPECT_EQ(ColourByName("clMoneyGreenish"), std::nullopt);
}

TEST(ColourText, WritesNamesOrEightHexDigits) {
    // A value without a name is written as "$" and all eight hex digits; the same bytes as a named
    // colour give the name instead.
    EXPECT_EQ(ColourToText(0 | (128 << 8) | (255 << 16)), "$00FF8000");
    EXPECT_EQ(ColourToText(192 | (220 << 8) | (192 << 16)), "clMoneyGreen");
    EXPECT_EQ(ColourToText(1), "$00000001");
    EXPECT_EQ(ColourToText(Colour(0xFF000040)), "$FF000040");
    EXPECT_EQ(ColourToText(-1), "$FFFFFFFF");
}

TEST(ColourText, ReadsNamesInAnyCaseAndNumbers) {
    EXPECT_EQ(TextToColour("CLMONEYGREEN"), 0x00C0DCC0);
    EXPECT_EQ(TextToColour("255"), 0x000000FF);
    EXPECT_EQ(TextToColour("$000000FF"), 0x000000FF);
    // "255" reads as clRed's value, so writing it back gives the name, not the number.
    EXPECT_EQ(ColourToText(TextToColour("255")), "clRed");
    EXPECT_EQ(TextToColour("$00FF8000"), 0x00FF8000);
    EXPECT_EQ(TextToColour("$FF000008"), Colour(0xFF000008));
}

TEST(ColourText, RefusesOtherTextsWithTheConversionError) {
    // An empty text, a misspelt name, a trailing space and a hex value wider than 32 bits each
    // throw EConvertError quoting the text.
    for (const char* text : {"", "clMoneyGren", "12 ", "$1FFFFFFFF"}) {
        try {
            TextToColour(text);
            ADD_FAILURE() << "no error for '" << text << "'";
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral("'%1' is not a valid integer value").arg(text));
        }
    }
}

} // namespace
