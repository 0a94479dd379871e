// The arithmetic of "Insert Total Duration": date-time round trips and what the countdown
// fields show for a total.
#include "playlist/TotalDuration.h"

#include <gtest/gtest.h>

namespace {

using countdown::Fields;
using namespace total_duration;

TEST(TotalDuration, MsToDateTimeCountsDays) {
    EXPECT_DOUBLE_EQ(MsToDateTime(0), 0.0);
    EXPECT_DOUBLE_EQ(MsToDateTime(86'400'000), 1.0);
    EXPECT_DOUBLE_EQ(MsToDateTime(43'200'000), 0.5);
    EXPECT_DOUBLE_EQ(MsToDateTime(-21'600'000), -0.25);
}

TEST(TotalDuration, DateTimeRoundTripKeepsEveryMillisecond) {
    for (const std::int64_t ms :
         {std::int64_t(0), std::int64_t(1), std::int64_t(240'000), std::int64_t(86'399'999),
          std::int64_t(90'000'001), std::int64_t(1) << 40}) {
        SCOPED_TRACE(ms);
        EXPECT_EQ(DateTimeToMs(MsToDateTime(ms)), ms);
    }
    // Rounds to the nearest millisecond.
    EXPECT_EQ(DateTimeToMs(1.4 / 86'400'000.0), 1);
    EXPECT_EQ(DateTimeToMs(1.6 / 86'400'000.0), 2);
}

TEST(TotalDuration, FieldsShowTheWholeTotal) {
    const struct {
        std::int64_t ms;
        Fields shown;
    } cases[] = {
        {0, {0, 0, 0}},
        {240'000, {0, 4, 0}},   // 90 s + 150 s
        {3'723'999, {1, 2, 3}}, // leftover milliseconds dropped
        {86'399'999, {23, 59, 59}},
        {90'000'000, {25, 0, 0}}, // a day and more keeps its hours
        {359'999'999, {99, 59, 59}},
        {360'000'000, {99, 59, 59}}, // beyond the fields: their largest value
        {1'000'000'000'000, {99, 59, 59}},
        {-5'000, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(TotalDurationFields(c.ms), c.shown);
    }
}

} // namespace
