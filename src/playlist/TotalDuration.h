#pragma once
// The arithmetic of "Insert Total Duration", without any window or device: what the countdown
// fields show for the total (a row adds DeviceUnitsToMs of its length, playback/DeviceUnits.h).
#include "shutdown/Countdown.h"

#include <cstdint>

namespace total_duration {

// Milliseconds as a date-time: a count of days whose fraction is the time of day.
double MsToDateTime(std::int64_t ms);
// A date-time back to whole milliseconds, rounding to the nearest.
std::int64_t DateTimeToMs(double dateTime);

// The countdown fields for a playlist lasting `totalMs`: hours, minutes and whole seconds
// (leftover milliseconds dropped). A total of a day or more keeps all its hours (25 hours
// shows 25:00:00, not the time of day 1:00:00), so the fields never understate the list;
// the countdown then refuses to arm it. Totals beyond what the fields can hold show
// 99:59:59, their largest value. A negative total shows 0:00:00.
countdown::Fields TotalDurationFields(std::int64_t totalMs);

} // namespace total_duration
