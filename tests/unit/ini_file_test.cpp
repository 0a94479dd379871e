// The settings file's INI rules and the integer rule, on bytes in memory.
#include "framework/IniFile.h"
#include "framework/IntegerText.h"

#include <gtest/gtest.h>

namespace {

// Decimal takes an optional sign and must fit 32 signed bits; hex comes after "0x", "$" or a bare
// "x", and its 32 bits wrap to negative ("$FFFFFFFF" is -1). Leading spaces are allowed, but tabs
// and trailing spaces are not.
TEST(IntegerText, FollowsTheIntegerRule) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> expected;
    };
    // "$000000001" and "$100000000" both have nine digits, yet only the second is refused, because
    // the limit is on the value and not on the count of digits.
    const std::vector<Case> cases = {
        {"10", 10},
        {"0x0A", 10},
        {"0X1f", 31},
        {"$A", 10},
        {"x0a", 10},
        {"X0A", 10},
        {"   5", 5},
        {"+7", 7},
        {"-0", 0},
        {"-12", -12},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"$FFFFFFFF", -1},
        {"$FF000008", -16777208},
        {"-$1", -1},
        {"$000000001", 1},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"$100000000", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"ten", std::nullopt},
        {"5 ", std::nullopt},
        {"1e3", std::nullopt},
        {"--1", std::nullopt},
        {"$G", std::nullopt},
        {"\t5", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseIntegerText(c.text), c.expected) << '"' << c.text << '"';
    }
}

// Section and key names match ignoring case and surrounding spaces, and both line ends are
// accepted. The first of two equal keys wins, and a value is trimmed with one matching pair of
// quotes removed. A key with no "=" is absent, and only the first section of a name is read.
TEST(IniDocument, ReadsByTheProfileRules) {
    const IniDocument ini = IniDocument::parse("stray=before any section\r\n"
                                               "[Other]\r\n"
                                               "Volume=1\r\n"
                                               "[ option ]\n"
                                               "VOLUME =  12  \r\n"
                                               "volume=13\r\n"
                                               "Quoted=\"  spaced  \"\r\n"
                                               "Single='x'\r\n"
                                               "Mismatched=\"x'\r\n"
                                               "Lone=\"\r\n"
                                               "Empty=\r\n"
                                               "NoEquals\r\n"
                                               "[Option]\r\n"
                                               "Later=only the first section counts\r\n");
    EXPECT_EQ(ini.readString("Option", "Volume"), "12");
    EXPECT_EQ(ini.readString("OPTION", "quoted"), "  spaced  ");
    EXPECT_EQ(ini.readString("Option", "Single"), "x");
    EXPECT_EQ(ini.readString("Option", "Mismatched"), "\"x'");
    EXPECT_EQ(ini.readString("Option", "Lone"), "\"");
    EXPECT_EQ(ini.readString("Option", "Empty"), "");
    EXPECT_EQ(ini.readString("Option", "NoEquals"), std::nullopt);
    EXPECT_EQ(ini.readString("Option", "Missing"), std::nullopt);
    EXPECT_EQ(ini.readString("Option", "Later"), std::nullopt);
    EXPECT_EQ(ini.readString("Missing", "Volume"), std::nullopt);
    // The section that comes before the matching one is still found on its own.
    EXPECT_EQ(ini.readString("Other", "Volume"), "1");
}

TEST(IniDocument, SkipsAByteOrderMark) {
    // The byte order mark is skipped, so the first line is still read as a section header.
    const IniDocument ini = IniDocument::parse("\xEF\xBB\xBF[Option]\nVolume=4\n");
    EXPECT_EQ(ini.readString("Option", "Volume"), "4");
}

TEST(IniDocument, CutsLongValues) {
    const QByteArray value(3000, 'v');
    const IniDocument ini = IniDocument::parse("[S]\r\nK=" + value + "\r\n");
    // A value keeps only its first 2047 bytes.
    EXPECT_EQ(ini.readString("S", "K"), value.first(2047));
}

// An unparsable, empty or missing integer gives the default. readBool gives false for zero and
// true for any other integer. "Yes" is not an integer, so it returns whichever default is passed.
TEST(IniDocument, ReadsIntegersAndBooleansWithTheirDefaults) {
    const IniDocument ini = IniDocument::parse(
        "[Option]\r\nHex=0x0A\r\nWord=ten\r\nEmpty=\r\nZero=0\r\nTwo=2\r\nYes=yes\r\n");
    EXPECT_EQ(ini.readInteger("Option", "Hex", 3), 10);
    EXPECT_EQ(ini.readInteger("Option", "Word", 3), 3);
    EXPECT_EQ(ini.readInteger("Option", "Empty", 3), 3);
    EXPECT_EQ(ini.readInteger("Option", "Missing", 3), 3);
    EXPECT_FALSE(ini.readBool("Option", "Zero", true));
    EXPECT_TRUE(ini.readBool("Option", "Two", false));
    EXPECT_TRUE(ini.readBool("Option", "Yes", true));
    EXPECT_FALSE(ini.readBool("Option", "Yes", false));
    EXPECT_TRUE(ini.readBool("Option", "Missing", true));
}

// A fresh document gets one section header followed by its keys in the order written, booleans as
// 1 or 0, every line ended by CRLF.
TEST(IniDocument, WritesAFreshFileInTheStoredLayout) {
    IniDocument ini = IniDocument::parse("");
    ini.writeInteger("Option", "Volume", 3);
    ini.writeString("Option", "LastDir", "");
    ini.writeString("Option", "Colour", "clMoneyGreen");
    ini.writeString("Option", "FontCol", "clWindowText");
    ini.writeBool("Option", "LoadLast", true);
    EXPECT_EQ(ini.toBytes(), "[Option]\r\nVolume=3\r\nLastDir=\r\nColour=clMoneyGreen\r\n"
                             "FontCol=clWindowText\r\nLoadLast=1\r\n");
}

// A rewritten key keeps the file's own spelling of its name, loses its spaces and stays in place.
// A new key goes after the section's last key and before the blank line, and a new section goes at
// the end. Every line end becomes CRLF, and a value is cut at its first line break.
TEST(IniDocument, WritesInPlaceAndKeepsEveryOtherLine) {
    IniDocument ini = IniDocument::parse("; a comment\n"
                                         "[option]\n"
                                         "  volume = 7 \n"
                                         "Custom=kept\n"
                                         "\n"
                                         "[Other]\n"
                                         "Volume=9\n");
    ini.writeInteger("Option", "Volume", -4);
    ini.writeBool("Option", "LoadLast", false);
    ini.writeString("Extra", "Key", "line one\r\nColour=injected");
    EXPECT_EQ(ini.toBytes(), "; a comment\r\n"
                             "[option]\r\n"
                             "volume=-4\r\n"
                             "Custom=kept\r\n"
                             "LoadLast=0\r\n"
                             "\r\n"
                             "[Other]\r\n"
                             "Volume=9\r\n"
                             "[Extra]\r\n"
                             "Key=line one\r\n");
    // Reading the output back shows the cut text made no Colour key.
    const IniDocument back = IniDocument::parse(ini.toBytes());
    EXPECT_EQ(back.readInteger("OPTION", "Volume", 3), -4);
    EXPECT_EQ(back.readString("Extra", "Colour"), std::nullopt);
}

TEST(IniDocument, KeepsBytesAsTheyAre) {
    // Both valid UTF-8 bytes and a byte that is not valid UTF-8 must come back unchanged.
    const QByteArray folder = "/home/u/M\xc3\xbcsik \xff";
    // A default-constructed document is written to just like one parsed from nothing.
    IniDocument ini;
    ini.writeString("Option", "LastDir", folder);
    EXPECT_EQ(IniDocument::parse(ini.toBytes()).readString("Option", "LastDir"), folder);
}

} // namespace
