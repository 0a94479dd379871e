#pragma once
// A track's file, opened once: by its path, without blocking (a FIFO or a device put in the
// file's place between a check and the open could otherwise hold the window's thread), and then
// judged by what was opened, not by the path again. Every source reads the same opened file, so
// the file that was checked is the file that plays. Header-only: the program and the modules
// each have their own copy.
#include "framework/OpenedFile.h"

#include <QByteArray>
#include <QString>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace audio {

class TrackFile {
public:
    // Adopts the open descriptor `fd` (-1: none) of the file named `path`.
    TrackFile(QByteArray path, int fd) : path_(std::move(path)), fd_(fd) {}
    ~TrackFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TrackFile(TrackFile&& other) noexcept
        : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {}
    TrackFile& operator=(TrackFile&&) = delete;
    TrackFile(const TrackFile&) = delete;
    TrackFile& operator=(const TrackFile&) = delete;

    // Opens `path` (bytes as the file system gives them) for reading. Never blocks. A file
    // without a descriptor, with `problem` set to why it cannot be a track, when it cannot be
    // opened or is not a regular file holding bytes.
    static TrackFile open(const QByteArray& path, QString* problem) {
        if (path.isEmpty()) {
            *problem = QStringLiteral("no file is named");
            return {path, -1};
        }
        const OpenedFile opened = OpenWithoutBlocking(path);
        TrackFile file(path, opened.fd);
        const struct stat& st = opened.info;
        if (opened.fd < 0)
            *problem = reason(opened.error);
        else if (S_ISDIR(st.st_mode))
            *problem = QStringLiteral("it is a folder, not an audio file");
        else if (!S_ISREG(st.st_mode)) // a pipe or a device would block every read
            *problem = QStringLiteral("it is not a regular file");
        else if (st.st_size == 0)
            *problem = QStringLiteral("the file is empty");
        else
            return file;
        return {path, -1};
    }

    bool isOpen() const { return fd_ >= 0; }
    const QByteArray& path() const { return path_; }
    // A descriptor of the same open file for a source to keep (closed by the source); -1 when
    // the system has none to spare. Sources read with pread(), so they share no offset.
    int duplicate() const { return fd_ < 0 ? -1 : ::fcntl(fd_, F_DUPFD_CLOEXEC, 0); }

private:
    static QString reason(int error) {
        if (error == ENOENT || error == ENOTDIR)
            return QStringLiteral("the file does not exist");
        if (error == EACCES || error == EPERM)
            return QStringLiteral("permission to read it is denied");
        return QString::fromLocal8Bit(std::strerror(error));
    }

    QByteArray path_;
    int fd_ = -1;
};

} // namespace audio
