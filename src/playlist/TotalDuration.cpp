// The arithmetic of "Insert Total Duration": the total to the countdown's fields.
#include "playlist/TotalDuration.h"

#include <cmath>

namespace total_duration {

// Days as a fraction: 43,200,000 ms is half of 86,400,000, so it gives 0.5.
double MsToDateTime(std::int64_t ms) {
    return double(ms) / double(countdown::kMsPerDay);
}

std::int64_t DateTimeToMs(double dateTime) {
    return std::llround(dateTime * double(countdown::kMsPerDay));
}

countdown::Fields TotalDurationFields(std::int64_t totalMs) {
    constexpr int kMaxHours = 99;
    if (totalMs <= 0) {
        return {};
    }
    // Only whole hours are compared, so 99:59:59.999 still passes as 99:59:59, while anything from
    // 100 hours up shows the cap.
    if (totalMs / countdown::kMsPerHour > kMaxHours) {
        return {kMaxHours, 59, 59};
    }
    countdown::Fields fields;
    // For 3,725,500 ms: 1 hour, 125,500 ms left in the hour gives 2 minutes, and 5,500 ms left in
    // the minute gives 5 seconds, so 1:02:05.
    fields.hours = int(totalMs / countdown::kMsPerHour);
    fields.minutes = int(totalMs % countdown::kMsPerHour / countdown::kMsPerMinute);
    fields.seconds = int(totalMs % countdown::kMsPerMinute / countdown::kMsPerSecond);
    return fields;
}

} // namespace total_duration
