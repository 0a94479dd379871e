#include "framework/WholeFile.h"

#include "framework/AtomicFile.h"
#include "framework/LargeBuffer.h"
#include "framework/OpenedFile.h"

#include <QFile>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool fail(QString* error, const QString& text) {
    if (error) {
        *error = text;
    }
    return false;
}
} // namespace

std::optional<QByteArray> ReadWholeFile(const QString& path, qint64 maxSize, QString* error) {
    return ReadWholeFile(QFile::encodeName(path), maxSize, error);
}

std::optional<QByteArray> ReadWholeFile(const QByteArray& path, qint64 maxSize, QString* error) {
    const QString shown = QFile::decodeName(path);
    // Opened once, without blocking (a pipe or a device would wait for a writer), and the
    // opened file checked: a regular file, not larger than the limit.
    const OpenedFile opened = OpenWithoutBlocking(path);
    const int fd = opened.fd;
    const struct stat& info = opened.info;
    if (fd < 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0) {
            ::close(fd);
        }
        fail(error, QStringLiteral("%1 is not a file").arg(shown));
        return std::nullopt;
    }
    if (info.st_size > maxSize) {
        ::close(fd);
        fail(error, QStringLiteral("%1 is too large").arg(shown));
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fail(error, file.errorString());
        return std::nullopt;
    }
    // One buffer of the measured size and a byte more, read in one go; it grows only when the
    // file grew since it was measured, and never past the limit.
    QByteArray bytes(qsizetype(std::min<qint64>(info.st_size, maxSize)) + 1, Qt::Uninitialized);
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
