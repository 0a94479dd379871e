#pragma once
// The arithmetic of the shutdown countdown, without any window or clock.
//
// The countdown runs on a monotonic clock (Clock::monotonicMs, CLOCK_BOOTTIME): the deadline
// is "milliseconds at arming + duration". A change of the local time (daylight saving, the
// user setting the clock) therefore never moves the shutdown, while the time the machine
// spends asleep still counts, so a late tick after a sleep finds less time, or none, left.
#include <cstdint>

namespace countdown {

inline constexpr std::int64_t kMsPerSecond = 1000;
inline constexpr std::int64_t kMsPerMinute = 60 * kMsPerSecond;
inline constexpr std::int64_t kMsPerHour = 60 * kMsPerMinute;
inline constexpr std::int64_t kMsPerDay = 24 * kMsPerHour;

// The request flags of ExitWindowsWithPrivilege: end the session and power off, and do it
// without asking the running programs. The tick passes both (5).
inline constexpr int kEwxShutdown = 0x1;
inline constexpr int kEwxForce = 0x4;

// Hours, minutes and whole seconds, as the three countdown fields show them.
struct Fields {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    bool isZero() const { return hours == 0 && minutes == 0 && seconds == 0; }
    friend bool operator==(const Fields&, const Fields&) = default;
};

// The countdown's length in milliseconds for the armed field values. Hours must be 0..23,
// minutes and seconds 0..59; anything else throws EConvertError "Invalid argument to time
// encode" (a negative or huge typed value included: it never wraps into range).
std::int64_t DurationMs(int hours, int minutes, int seconds);

// Milliseconds left from `nowMs` to `deadlineMs` (same monotonic clock); 0 once it passed.
std::int64_t RemainingMs(std::int64_t deadlineMs, std::int64_t nowMs);

// What the fields show for `remainingMs` left: below zero counts as zero, whole days are
// dropped, and so is the fraction of a second (3.99 s left shows 0:00:03).
Fields SplitRemaining(std::int64_t remainingMs);

} // namespace countdown
