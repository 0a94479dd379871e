#include "framework/WholeFile.h"

#include "framework/LargeBuffer.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace {
bool fail(QString* error, const QString& text) {
    if (error) {
        *error = text;
    }
    return false;
}

// Writable for us, and not marked read-only by having no write permission bit at all.
bool writable(const QFileInfo& info) {
    constexpr auto anyWrite =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return info.isWritable() && (info.permissions() & anyWrite);
}
} // namespace

std::optional<QByteArray> ReadWholeFile(const QString& path, qint64 maxSize, QString* error) {
    const QFileInfo info(path);
    if (!info.isFile()) {
        fail(error, QStringLiteral("%1 is not a file").arg(path));
        return std::nullopt;
    }
    if (info.size() > maxSize) {
        fail(error, QStringLiteral("%1 is too large").arg(path));
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(error, file.errorString());
        return std::nullopt;
    }
    // One buffer of the measured size and a byte more, read in one go; it grows only when the
    // file grew since it was measured, and never past the limit.
    QByteArray bytes(qsizetype(std::min(info.size(), maxSize)) + 1, Qt::Uninitialized);
    AdviseLargeBuffer(bytes.data(), bytes.size());
    qint64 got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > maxSize) {
                fail(error, QStringLiteral("%1 is too large").arg(path));
                return std::nullopt;
            }
            bytes.resize(qsizetype(std::min(2 * got, maxSize + 1)));
        }
        const qint64 n = file.read(bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            fail(error, file.errorString());
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        got += n;
    }
    bytes.resize(qsizetype(got));
    return bytes;
}

bool WriteWholeFile(const QString& path, QByteArrayView bytes, QString* error) {
    const QFileInfo target(path);
    if (target.exists() && (!target.isFile() || !writable(target))) {
        return fail(error, QStringLiteral("%1 is read-only").arg(path));
    }
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir() || !writable(folder)) {
        return fail(error, QStringLiteral("%1 is in a read-only folder").arg(path));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return fail(error, file.errorString());
    }
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        const QString text = file.errorString();
        file.cancelWriting();
        return fail(error, text);
    }
    if (!file.commit()) {
        return fail(error, file.errorString());
    }
    return true;
}
