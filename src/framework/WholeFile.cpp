#include "framework/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    // Read at most one byte past the limit, in case the file grew since it was measured.
    QByteArray bytes = file.read(maxSize + 1);
    if (file.error() != QFileDevice::NoError) {
        fail(error, file.errorString());
        return std::nullopt;
    }
    if (bytes.size() > maxSize) {
        fail(error, QStringLiteral("%1 is too large").arg(path));
        return std::nullopt;
    }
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
