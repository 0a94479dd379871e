#pragma once
// A file opened for reading by its path once, without blocking (a FIFO or a device put in its
// place between a check and the open could otherwise hold the caller), to be judged by what was
// opened and never by the path again. Header-only: the program and the audio modules each have
// their own copy.
#include <QByteArray>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

struct OpenedFile {
    int fd = -1;         // the caller's to close; -1 when it could not be opened or examined
    struct stat info {}; // what was opened
    int error = 0;       // errno, when fd is -1
};

inline OpenedFile OpenWithoutBlocking(const QByteArray& path) {
    OpenedFile file;
    file.fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file.fd < 0) {
        file.error = errno;
    } else if (::fstat(file.fd, &file.info) != 0) {
        file.error = errno;
        ::close(file.fd);
        file.fd = -1;
    }
    return file;
}
