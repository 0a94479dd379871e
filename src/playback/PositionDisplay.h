#pragma once
// The position display's texts: the time text of the status bar and the three panel texts
// of a playing track. Pure: no window, no device.
#include <QByteArray>
#include <QChar>
#include <QString>
#include <cstdint>

// The separator between hours, minutes and seconds in the user's time format: the character
// that follows the hours in the system locale's time pattern, ':' when it gives none.
QChar SystemTimeSeparator();

// Milliseconds as "hh:nn:ss": the time of day the count reaches (a day or more wraps around,
// a negative count shows its absolute value), seconds truncated, two digits each.
QString FormatMs(std::int64_t ms, QChar separator);
QString FormatMs(std::int64_t ms);

// The three status bar panels for a track at `position` of `length`, both in device units
// of `fileName` (playback/DeviceUnits.h: eighths of a second for MIDI, whole seconds of which
// are shown; otherwise milliseconds).
struct PositionTexts {
    QString length;  // "Length: " and the length
    QString current; // "Curr: " and the position
    QString left;    // "Left: - " and the time left (its absolute value when past the end)
};
PositionTexts PositionDisplayTexts(const QByteArray& fileName, std::int64_t length,
                                   std::int64_t position, QChar separator);
PositionTexts PositionDisplayTexts(const QByteArray& fileName, std::int64_t length,
                                   std::int64_t position);
