#pragma once
// The unit of a media device position and length, decided from the file's name alone: a file
// whose extension, upper-cased, is exactly ".MID" counts in eighths of a second; every other
// file counts milliseconds. The engine, the position display and the total duration all ask
// here, so they can never disagree about a file. Pure: no file access.
#include <QByteArray>
#include <cstdint>

// Device units per second of `path`: 8 for a ".MID" file, 1000 for every other file.
int DeviceUnitsPerSecond(const QByteArray& path);

// A position or length of `path`, in its device units, as the milliseconds the window shows and
// adds up: milliseconds as they are; eighths of a second as the whole seconds they make (the
// division truncates toward zero: 7 units are 0 ms, -9 units are -1000 ms).
std::int64_t DeviceUnitsToMs(const QByteArray& path, std::int64_t units);
