// The one rule of device units (eighths of a second for ".mid" files, milliseconds for the
// rest), and the two window-side users of it that must agree with the engine.
#include "playback/DeviceUnits.h"
#include "playback/PositionDisplay.h"
#include "playlist/TotalDuration.h"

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
        EXPECT_EQ(IsMidiFileName(path), c.midi);
        EXPECT_EQ(DeviceUnitsPerSecond(path), c.midi ? 8 : 1000);
        // The position display and the total duration count the same length (16 units) alike:
        // two seconds of eighths, or 16 milliseconds.
        EXPECT_EQ(PositionDisplayTexts(path, 16, 0, QLatin1Char(':')).length,
                  c.midi ? QStringLiteral("Length: 00:00:02") : QStringLiteral("Length: 00:00:00"));
        EXPECT_EQ(total_duration::RowDurationMs(path, 16), c.midi ? 2000 : 16);
    }
}

TEST(DeviceUnits, TheExtensionIsTakenFromTheFileNameOnly) {
    EXPECT_EQ(FileExtension("/m/a.Midi"), QByteArray(".MIDI"));
    EXPECT_EQ(FileExtension("/m/.mid"), QByteArray(".MID"));
    EXPECT_EQ(FileExtension("/m.x/a"), QByteArray());
    EXPECT_EQ(FileExtension("/m/a."), QByteArray("."));
}

} // namespace
