// The one rule of device units (eighths of a second for ".mid" files, milliseconds for the
// rest), what they make in milliseconds, and the position display that must agree with it.
#include "playback/DeviceUnits.h"
#include "playback/PositionDisplay.h"

#include <gtest/gtest.h>

namespace {

TEST(DeviceUnits, OnlyTheExactMidExtensionCountsEighths) {
    struct Case {
        const char* path;
        bool midi;
    };
    const Case cases[] = {
        {"/m/a.mid", true},
        {"/m/a.MID", true},
        {"a.mId", true},
        {"/m/.mid", true},
        {".mid", true},
        {"/m/a.midi", false},
        {"/m/a.mp3", false},
        {"/m/mid", false},
        {"/m.mid/track", false},
        {"/m.mid/.wav", false},
        {"/m/a.mid.wav", false},
        {"/m/a.", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QByteArray path(c.path);
        EXPECT_EQ(DeviceUnitsPerSecond(path), c.midi ? 8 : 1000);
        // The position display shows the milliseconds DeviceUnitsToMs makes of 16 units: two
        // seconds of eighths, or 16 milliseconds.
        EXPECT_EQ(PositionDisplayTexts(path, 16, 0, QLatin1Char(':')).length,
                  c.midi ? QStringLiteral("Length: 00:00:02") : QStringLiteral("Length: 00:00:00"));
        EXPECT_EQ(DeviceUnitsToMs(path, 16), c.midi ? 2000 : 16);
    }
}

TEST(DeviceUnits, MidiLengthsCountWholeSecondsOfEighths) {
    const struct {
        const char* path;
        std::int64_t length;
        std::int64_t ms;
    } cases[] = {
        {"/m/a.mid", 1000, 125'000},
        {"/m/a.MID", 1000, 125'000},
        {"/m/a.Mid", 15, 1000},
        {"/m/a.mid", 7, 0},
        {"/m/a.mp3", 1000, 1000},
        {"/m/a.midi", 1000, 1000},
        {"/m.mid/a", 1000, 1000},
        {"/m/a", 1000, 1000},
        {"/m/.mid", 16, 2000},
        {"/m/a.mid", -9, -1000}, // toward zero
        {"/m/a.mp3", -9, -9},
        // lengths past what 32 bits hold in milliseconds do not wrap
        {"/m/long.mid", 40'000'000, 5'000'000'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(DeviceUnitsToMs(QByteArray(c.path), c.length), c.ms);
    }
}

} // namespace
