#include "framework/WholeFile.h"

#include "framework/AtomicFile.h"
#include "framework/LargeBuffer.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {
bool fail(QString* error, const QString& text) {
    if (error) {
        *error = text;
    }
    return false;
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
    AtomicFile file(path);
    if (file.open() && file.write(bytes) && file.commit()) {
        return true;
    }
    return fail(error, file.errorString());
}
