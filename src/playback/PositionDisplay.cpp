/*
 * Builds the position display's time texts. A millisecond count becomes two-digit hours, minutes
 * and seconds joined by a separator read once from the system locale's long time pattern. Lengths
 * and positions arrive in device units and are converted first; the panel variants fill fixed
 * PanelText buffers, and the string variants copy those out.
 */
#include "playback/PositionDisplay.h"

#include "playback/DeviceUnits.h"

#include <QLocale>
#include <cmath>

namespace {
constexpr double kMsPerDay = 86'400'000.0;

void appendTwoDigits(PanelText& text, int value) {
    // Only the last two digits are written, so any value always yields two digit characters.
    text.append(QChar(u'0' + value / 10 % 10));
    text.append(QChar(u'0' + value % 10));
}

void appendTime(PanelText& text, std::int64_t ms, QChar separator) {
    // Through a fraction of a day and back to the nearest millisecond, as a time of day.
    const double day = double(ms) / 1000.0 / 86400.0;
    // Example: 90,061,000 ms (25 h 1 min 1 s) rounds back to itself, and fmod by a day leaves
    // 3,661,000, shown as 01:01:01. fabs makes a negative count positive before the wrap.
    const double whole = std::fmod(std::fabs(std::round(day * kMsPerDay)), kMsPerDay);
    const auto total = static_cast<std::int64_t>(whole);
    const int seconds = int(total / 1000);
    appendTwoDigits(text, seconds / 3600);
    text.append(separator);
    appendTwoDigits(text, seconds / 60 % 60);
    text.append(separator);
    appendTwoDigits(text, seconds % 60);
}

PanelText panel(QLatin1StringView label, std::int64_t ms, QChar separator) {
    PanelText text;
    text.append(label);
    appendTime(text, ms, separator);
    return text;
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
    // Example: "HH:mm:ss" gives ':' after the run of H; "HH 'h' mm" meets a space, and a pattern
    // without H finds none, so both fall back to ':'.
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

void PanelText::append(QChar c) {
    // Characters beyond kCapacity are dropped, so an over-long text is cut short instead of
    // growing the buffer.
    if (size_ < kCapacity)
        chars_[size_++] = c;
}

void PanelText::append(QLatin1StringView text) {
    for (const char c : text)
        append(QLatin1Char(c));
}

QString FormatMs(std::int64_t ms, QChar separator) {
    PanelText text;
    appendTime(text, ms, separator);
    return text.view().toString();
}

QString FormatMs(std::int64_t ms) {
    return FormatMs(ms, SystemTimeSeparator());
}

PositionPanels PositionDisplayPanels(const QByteArray& fileName, std::int64_t length,
                                     std::int64_t position, QChar separator) {
    length = DeviceUnitsToMs(fileName, length);
    position = DeviceUnitsToMs(fileName, position);
    // Left is length minus position; past the end it is negative, and appendTime shows its
    // absolute value.
    return {panel(QLatin1StringView("Length: "), length, separator),
            panel(QLatin1StringView("Curr: "), position, separator),
            panel(QLatin1StringView("Left: - "), length - position, separator)};
}

PositionTexts PositionDisplayTexts(const QByteArray& fileName, std::int64_t length,
                                   std::int64_t position, QChar separator) {
    const PositionPanels panels = PositionDisplayPanels(fileName, length, position, separator);
    return {panels.length.view().toString(), panels.current.view().toString(),
            panels.left.view().toString()};
}

PositionTexts PositionDisplayTexts(const QByteArray& fileName, std::int64_t length,
                                   std::int64_t position) {
    return PositionDisplayTexts(fileName, length, position, SystemTimeSeparator());
}
