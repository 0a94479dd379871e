/*
 * Converts the armed field values into a duration, measures the time left to a monotonic deadline,
 * and splits that time back into display fields, using only the header's unit constants.
 */
#include "shutdown/Countdown.h"

#include "framework/Exception.h"

namespace countdown {

std::int64_t DurationMs(int hours, int minutes, int seconds) {
    if (hours < 0 || hours >= 24 || minutes < 0 || minutes >= 60 || seconds < 0 || seconds >= 60) {
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    }
    // The int factors are promoted to 64 bits by the constants; the largest accepted input,
    // 23:59:59, gives 86,399,000.
    return hours * kMsPerHour + minutes * kMsPerMinute + seconds * kMsPerSecond;
}

std::int64_t RemainingUs(std::int64_t deadlineUs, std::int64_t nowUs) {
    return deadlineUs > nowUs ? deadlineUs - nowUs : 0;
}

Fields SplitRemaining(std::int64_t remainingUs) {
    // For 90,061,500,000 us: 90,061,500 ms, minus one whole day leaves 3,661,500 ms, which splits
    // into 1:01:01.
    std::int64_t ms = remainingUs > 0 ? (remainingUs / kUsPerMs) % kMsPerDay : 0;
    Fields fields;
    fields.hours = int(ms / kMsPerHour);
    ms %= kMsPerHour;
    fields.minutes = int(ms / kMsPerMinute);
    ms %= kMsPerMinute;
    fields.seconds = int(ms / kMsPerSecond);
    return fields;
}

} // namespace countdown
