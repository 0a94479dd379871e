#include "playback/PositionDisplay.h"

#include "playback/DeviceUnits.h"

#include <QLocale>
#include <cmath>

namespace {
constexpr double kMsPerDay = 86'400'000.0;

QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QChar separatorOf(const QString& pattern) {
    const auto isHour = [](QChar c) { return c == QLatin1Char('h') || c == QLatin1Char('H'); };
    qsizetype i = 0;
    while (i < pattern.size() && !isHour(pattern[i])) {
        ++i;
    }
    if (i == pattern.size()) {
        return QLatin1Char(':');
    }
    while (i < pattern.size() && isHour(pattern[i])) {
        ++i;
    }
    if (i < pattern.size() && !pattern[i].isLetterOrNumber() && !pattern[i].isSpace() &&
        pattern[i] != QLatin1Char('\'')) {
        return pattern[i];
    }
    return QLatin1Char(':');
}
} // namespace

QChar SystemTimeSeparator() {
    // Read once: the locale of a running program does not change under it.
    static const QChar separator = separatorOf(QLocale::system().timeFormat(QLocale::LongFormat));
    return separator;
}

QString FormatMs(std::int64_t ms, QChar separator) {
    // Through a fraction of a day and back to the nearest millisecond, as a time of day.
    const double day = double(ms) / 1000.0 / 86400.0;
    const double whole = std::fmod(std::fabs(std::round(day * kMsPerDay)), kMsPerDay);
    const auto total = static_cast<std::int64_t>(whole);
    const int seconds = int(total / 1000);
    return twoDigits(seconds / 3600) + separator + twoDigits(seconds / 60 % 60) + separator +
           twoDigits(seconds % 60);
}

QString FormatMs(std::int64_t ms) {
    return FormatMs(ms, SystemTimeSeparator());
}

PositionTexts PositionDisplayTexts(const QByteArray& fileName, std::int64_t length,
                                   std::int64_t position, QChar separator) {
    if (const int units = DeviceUnitsPerSecond(fileName); units != 1000) {
        // Whole seconds only (the division truncates toward zero).
        length = length / units * 1000;
        position = position / units * 1000;
    }
    return {QStringLiteral("Length: ") + FormatMs(length, separator),
            QStringLiteral("Curr: ") + FormatMs(position, separator),
            QStringLiteral("Left: - ") + FormatMs(length - position, separator)};
}

PositionTexts PositionDisplayTexts(const QByteArray& fileName, std::int64_t length,
                                   std::int64_t position) {
    return PositionDisplayTexts(fileName, length, position, SystemTimeSeparator());
}
