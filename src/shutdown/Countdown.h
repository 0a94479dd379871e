#pragma once
// The arithmetic of the shutdown countdown, without any window or clock.
//
// The countdown runs on a monotonic clock (Clock::monotonicUs, CLOCK_BOOTTIME): the deadline
// is "microseconds at arming + duration". A change of the local time (daylight saving, the
// user setting the clock) therefore never moves the shutdown, while the time the machine
// spends asleep still counts, so a late tick after a sleep finds less time, or none, left.
//
// The ticks come a whole number of seconds after arming, never earlier (a precise timer), and
// always a little later: the time left at a tick is then just under a whole number of seconds,
// and the fields show it with the fraction dropped. 0:00:05 armed shows 0:00:03 at the first
// tick (3.99… s left) and reaches 0:00:00, and fires, at the fourth, about four seconds after
// arming. The time is kept to the microsecond so that a tick even a fraction of a millisecond
// late is seen as late.
#include <cstdint>

namespace countdown {

inline constexpr std::int64_t kUsPerMs = 1000;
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

// Microseconds left from `nowUs` to `deadlineUs` (same monotonic clock); 0 once it passed.
std::int64_t RemainingUs(std::int64_t deadlineUs, std::int64_t nowUs);

// What the fields show for `remainingUs` microseconds left: below zero counts as zero, whole
// days are dropped, and so is the fraction of a second (3.99 s left shows 0:00:03, and
// 0.999999 s left shows 0:00:00).
Fields SplitRemaining(std::int64_t remainingUs);

} // namespace countdown
