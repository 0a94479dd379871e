#pragma once
// The unit of a media device position and length, decided from the file's name alone: a file
// whose extension, upper-cased, is exactly ".MID" counts in eighths of a second; every other
// file counts milliseconds. The engine, the position display and the total duration all ask
// here, so they can never disagree about a file. Pure: no file access.
#include <QByteArray>

// The extension of the file-name part of `path` (from its last '.', the dot included),
// upper-cased; empty when the name has no dot. A name that is only an extension (".mid")
// has that extension; a dot in a folder name ("/a.mid/b") is not an extension.
QByteArray FileExtension(const QByteArray& path);

// Whether the device counts `path` in eighths of a second: its extension is ".MID".
bool IsMidiFileName(const QByteArray& path);

// Device units per second of `path`: 8 for a ".MID" file, 1000 for every other file.
int DeviceUnitsPerSecond(const QByteArray& path);
