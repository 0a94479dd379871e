#pragma once
// Playlist files on disk: the codec of ListFileCodec.h applied to the list control and to
// files. Used by "Save Playlist" / "Open Playlist", by adding a ".tvx" path to the list, and
// by the session file.
#include "framework/Exception.h"
#include "playlist/ListFileCodec.h"

#include <QString>

class TListView;

// A playlist file could not be read or written.
class EListFileError : public Exception {
public:
    using Exception::Exception;
};

// Writes the whole list to `fileName`: through a temporary file in the same folder, renamed
// over the target only when complete. A read-only target or folder is refused. Throws
// EListFileError; the old file is then untouched.
void WriteListFile(const QString& fileName, const TListView& list);

// Reads `fileName` into the list: its rows, columns, colours and place replace the list's
// own, as far as the file stores them. Throws EListFileError when the file cannot be read
// or is damaged, after applying everything read before the damage (nothing is rolled back).
// The name is the file system's bytes (also one that is not UTF-8), or a QString in its
// encoding.
void ReadListFile(const QByteArray& fileName, TListView& list);
void ReadListFile(const QString& fileName, TListView& list);
