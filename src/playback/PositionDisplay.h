#pragma once
// The position display's texts: the time text of the status bar and the three panel texts
// of a playing track. Pure: no window, no device.
#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>
#include <cstdint>

// The separator between hours, minutes and seconds in the user's time format: the character
// that follows the hours in the system locale's time pattern, ':' when it gives none.
QChar SystemTimeSeparator();

// Milliseconds as "hh:nn:ss": the time of day the count reaches (a day or more wraps around,
// a negative count shows its absolute value), seconds truncated, two digits each.
QString FormatMs(std::int64_t ms, QChar separator);
QString FormatMs(std::int64_t ms);

// A short text held in place, so that the playback tick shows the time without allocating.
class PanelText {
public:
    static constexpr qsizetype kCapacity = 32; // "Length: " and the longest time, with room
    QStringView view() const { return {chars_, size_}; }
    void append(QChar c);
    void append(QLatin1StringView text);

private:
    QChar chars_[kCapacity];
    qsizetype size_ = 0;
};

// The three status bar panels for a track at `position` of `length`, both in device units
// of `fileName` (playback/DeviceUnits.h: eighths of a second for MIDI, whole seconds of which
// are shown; otherwise milliseconds): held in place for the tick, or as strings.
template <typename Text> struct PositionTextsOf {
    Text length;  // "Length: " and the length
    Text current; // "Curr: " and the position
    Text left;    // "Left: - " and the time left (its absolute value when past the end)
};
using PositionPanels = PositionTextsOf<PanelText>;
using PositionTexts = PositionTextsOf<QString>;
PositionPanels PositionDisplayPanels(const QByteArray& fileName, std::int64_t length,
                                     std::int64_t position, QChar separator);
PositionTexts PositionDisplayTexts(const QByteArray& fileName, std::int64_t length,
                                   std::int64_t position, QChar separator);
PositionTexts PositionDisplayTexts(const QByteArray& fileName, std::int64_t length,
                                   std::int64_t position);
