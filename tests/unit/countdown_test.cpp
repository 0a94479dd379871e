// The countdown's arithmetic: arming limits, the time left and what the fields show.
#include "framework/Exception.h"
#include "shutdown/Countdown.h"

#include <gtest/gtest.h>

namespace {

using countdown::Fields;

TEST(Countdown, DurationAcceptsEveryTimeOfDayBelowADay) {
    EXPECT_EQ(countdown::DurationMs(0, 0, 0), 0);
    EXPECT_EQ(countdown::DurationMs(0, 0, 2), 2000);
    EXPECT_EQ(countdown::DurationMs(1, 2, 3), 3'723'000);
    EXPECT_EQ(countdown::DurationMs(23, 59, 59), 86'399'000);
}

TEST(Countdown, DurationRefusesTimesOutsideADay) {
    const struct {
        int h, m, s;
    } refused[] = {
        {24, 0, 0},
        {0, 60, 0},
        {0, 0, 60},
        {99, 59, 59},
        {-1, 0, 0},
        {0, -1, 0},
        {0, 0, -1},
        // a 16-bit wrap would make this 0:00:00; it must be refused like any other
        {65536, 0, 0},
    };
    for (const auto& t : refused) {
        SCOPED_TRACE(testing::Message() << t.h << ":" << t.m << ":" << t.s);
        try {
            countdown::DurationMs(t.h, t.m, t.s);
            ADD_FAILURE() << "accepted";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Invalid argument to time encode"));
        }
    }
}

TEST(Countdown, RemainingNeverGoesBelowZero) {
    EXPECT_EQ(countdown::RemainingUs(10'000'000, 6'000'000), 4'000'000);
    EXPECT_EQ(countdown::RemainingUs(10'000'000, 10'000'000), 0);
    // A tick long after the end (the machine slept) finds nothing left.
    EXPECT_EQ(countdown::RemainingUs(10'000'000, 3'610'000'000), 0);
}

TEST(Countdown, FieldsDropTheFractionOfASecond) {
    constexpr std::int64_t ms = 1000; // microseconds
    const struct {
        std::int64_t us;
        Fields shown;
    } cases[] = {
        {0, {0, 0, 0}},
        {999 * ms, {0, 0, 0}},      // less than a whole second left: fires
        {1000 * ms - 1, {0, 0, 0}}, // a tick a microsecond late
        {1000 * ms, {0, 0, 1}},
        {3990 * ms, {0, 0, 3}},
        {5000 * ms - 1, {0, 0, 4}},
        {59'999 * ms, {0, 0, 59}},
        {60'000 * ms, {0, 1, 0}},
        {3'599'999 * ms, {0, 59, 59}},
        {3'600'000 * ms, {1, 0, 0}},
        {86'399'999 * ms, {23, 59, 59}},
        {(86'400'000 + 5'000) * ms, {0, 0, 5}}, // whole days are dropped
        {-1, {0, 0, 0}},
        {-86'400'000 * ms, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.us);
        EXPECT_EQ(countdown::SplitRemaining(c.us), c.shown);
    }
    EXPECT_TRUE(countdown::SplitRemaining(1000 * ms - 1).isZero());
    EXPECT_FALSE(countdown::SplitRemaining(1000 * ms).isZero());
}

} // namespace
