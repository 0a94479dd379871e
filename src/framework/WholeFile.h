#pragma once
// Files read and written whole, the way the program keeps its own files:
// - a read takes a regular file's bytes at once (never a folder, a pipe or a device, which
//   could block or never end) and refuses one larger than a limit;
// - a write goes through AtomicFile: a temporary file in the same folder, every step checked,
//   renamed over the target only when complete, so a failed or interrupted write (a full
//   disk included) never destroys the previous content. A target that is read-only, or in a
//   read-only folder, is refused, not replaced.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// The file's bytes, or nullopt (with `error`) when it is missing, not a regular file, larger
// than `maxSize` bytes or unreadable. The path is the file system's bytes (any name, also one
// that is not UTF-8), or a QString in the file system's encoding. What is checked is what was
// opened: a file swapped for a pipe after the check cannot block the read.
std::optional<QByteArray> ReadWholeFile(const QByteArray& path, qint64 maxSize,
                                        QString* error = nullptr);
std::optional<QByteArray> ReadWholeFile(const QString& path, qint64 maxSize,
                                        QString* error = nullptr);

// Replaces `path` with exactly `bytes`. False (with `error`) when refused or failed; the old
// file is then untouched.
bool WriteWholeFile(const QString& path, QByteArrayView bytes, QString* error = nullptr);
