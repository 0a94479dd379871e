// The time text and the three status bar texts of a playing track.
#include "playback/PositionDisplay.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// FormatMs takes the absolute value of the count, drops whole days and truncates to whole seconds;
// for example 10 days plus 45'296'000 ms leaves 45'296 s, which is 12 h (43'200 s), 34 min (2'040
// s) and 56 s.
TEST(FormatMs, TimeOfDayOfTheCount) {
    struct Case {
        std::int64_t ms;
        const char* text;
    };
    const Case cases[] = {
        {0, "00:00:00"},
        {999, "00:00:00"}, // seconds are truncated
        {1'000, "00:00:01"},
        {59'999, "00:00:59"},
        {60'000, "00:01:00"},
        {3'599'999, "00:59:59"},
        {3'600'000, "01:00:00"},
        {86'399'999, "23:59:59"},
        {86'400'000, "00:00:00"}, // a whole day wraps to midnight
        {90'000'000, "01:00:00"}, // 25 hours
        {-5'000, "00:00:05"},     // a negative count shows its absolute value
        {-5'999, "00:00:05"},
        {-90'000'000, "01:00:00"},
        {std::int64_t(10) * 86'400'000 + 45'296'000, "12:34:56"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatMs(c.ms, QLatin1Char(':')), QString::fromLatin1(c.text)) << c.ms;
    }
}

// The absolute value of the int64 minimum cannot be held in an int64, yet both ends of the range
// must still give eight characters with hours up to 23 and minutes and seconds up to 59.
TEST(FormatMs, ExtremeCountsStayInsideTheDay) {
    for (const std::int64_t ms :
         {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()}) {
        const QString text = FormatMs(ms, QLatin1Char(':'));
        ASSERT_EQ(text.size(), 8) << ms;
        EXPECT_LE(text.left(2).toInt(), 23) << ms;
        EXPECT_LE(text.mid(3, 2).toInt(), 59) << ms;
        EXPECT_LE(text.right(2).toInt(), 59) << ms;
    }
}

TEST(FormatMs, UsesTheGivenSeparator) {
    // 3'723'000 ms is 3'723 s, which is 1 h, 2 min and 3 s.
    EXPECT_EQ(FormatMs(3'723'000, QLatin1Char('.')), QStringLiteral("01.02.03"));
}

TEST(PositionDisplay, MillisecondsForEveryFileButMidi) {
    const PositionTexts texts =
        PositionDisplayTexts("/music/a.mp3", 185'000, 61'500, QLatin1Char(':'));
    // 185'000 ms is 185 s, which is 3 min 5 s; the position 61'500 ms truncates to 61 s; the time
    // left is 123'500 ms, which is 123 s.
    EXPECT_EQ(texts.length, QStringLiteral("Length: 00:03:05"));
    EXPECT_EQ(texts.current, QStringLiteral("Curr: 00:01:01"));
    EXPECT_EQ(texts.left, QStringLiteral("Left: - 00:02:03"));
}

// The extension is matched without regard to case, and for these files both counts are eighths of
// a second.
TEST(PositionDisplay, MidiCountsWholeSecondsOfEighths) {
    // Length 1000 eighths = 125 s, position 12 eighths = 1 whole second.
    for (const char* name : {"/m/song.mid", "/m/SONG.MID", "/m/song.Mid"}) {
        const PositionTexts texts = PositionDisplayTexts(name, 1000, 12, QLatin1Char(':'));
        EXPECT_EQ(texts.length, QStringLiteral("Length: 00:02:05")) << name;
        EXPECT_EQ(texts.current, QStringLiteral("Curr: 00:00:01")) << name;
        // 125 s minus 1 s gives 124 s. The 988 eighths of difference would truncate to 123 s, so
        // the time left is taken from the two counts after each is made whole seconds.
        EXPECT_EQ(texts.left, QStringLiteral("Left: - 00:02:04")) << name;
    }
}

TEST(PositionDisplay, PastTheEndShowsTheOverrunAsTimeLeft) {
    const PositionTexts texts = PositionDisplayTexts("/a.wav", 10'000, 15'000, QLatin1Char(':'));
    // 15'000 ms against a 10'000 ms length gives an overrun of 5 s, shown with the same "- "
    // prefix as ordinary time left.
    EXPECT_EQ(texts.left, QStringLiteral("Left: - 00:00:05"));
}

} // namespace
