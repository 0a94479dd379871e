#pragma once
// Files read and written whole, the way the program keeps its own files:
// - a read takes a regular file's bytes at once (never a folder, a pipe or a device, which
//   could block or never end) and refuses one larger than a limit;
// - a write goes to a temporary file in the same folder, which is renamed over the target
//   only when it is complete, so a failed or interrupted write never destroys the previous
//   content. A target that is read-only, or in a read-only folder, is refused, not replaced
//   (read-only also means "no write permission bit at all", so it holds for root too).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// The file's bytes, or nullopt (with `error`) when it is missing, not a regular file, larger
// than `maxSize` bytes or unreadable.
std::optional<QByteArray> ReadWholeFile(const QString& path, qint64 maxSize,
                                        QString* error = nullptr);

// Replaces `path` with exactly `bytes`. False (with `error`) when refused or failed; the old
// file is then untouched.
bool WriteWholeFile(const QString& path, QByteArrayView bytes, QString* error = nullptr);
