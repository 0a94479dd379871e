#include "framework/AtomicFile.h"

#include "framework/FileLog.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

// Writable for us, and not marked read-only by having no write permission bit at all.
bool writable(const QFileInfo& info) {
    constexpr auto anyWrite =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return info.isWritable() && (info.permissions() & anyWrite);
}

QByteArray temporaryName(const QByteArray& name) {
    return '.' + name + ".tmp-" +
           QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0');
}

// An unnamed file in the folder can be given a name later through /proc; without /proc it
// could not, so a named temporary file is used from the start.
bool canNameUnnamedFiles() {
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

int retryOnInterrupt(auto call) {
    int result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

} // namespace

AtomicFile::AtomicFile(const QString& path) : path_(path) {}

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::fail(const char* step, int error) {
    failed_ = true;
    error_ = QStringLiteral("Cannot %1 %2: %3")
                 .arg(QLatin1String(step), path_, QString::fromLocal8Bit(std::strerror(error)));
    discard();
    return false;
}

void AtomicFile::removeTemporary() {
    if (!tempName_.isEmpty() && folderFd_ >= 0) {
        ::unlinkat(folderFd_, tempName_.constData(), 0);
    }
    tempName_.clear();
}

void AtomicFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    removeTemporary();
    if (folderFd_ >= 0) {
        ::close(folderFd_);
        folderFd_ = -1;
    }
}

bool AtomicFile::open() {
    discard();
    failed_ = false;
    error_.clear();

    QFileInfo target(path_);
    if (target.isSymLink() && target.exists()) {
        target = QFileInfo(target.canonicalFilePath());
    }
    if (target.exists() && (!target.isFile() || !writable(target))) {
        return fail("replace the read-only", EACCES);
    }
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir() || !writable(folder)) {
        return fail("write into the folder of", folder.exists() ? EACCES : ENOENT);
    }
    folder_ = QFile::encodeName(target.absolutePath());
    name_ = QFile::encodeName(target.fileName());

    folderFd_ = retryOnInterrupt(
        [&] { return ::open(folder_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (folderFd_ < 0) {
        folderFd_ = retryOnInterrupt(
            [&] { return ::open(folder_.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC); });
    }
    if (folderFd_ < 0) {
        return fail("open the folder of", errno);
    }

    if (canNameUnnamedFiles()) {
        fd_ = retryOnInterrupt(
            [&] { return ::openat(folderFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666); });
    }
    // File systems without unnamed files: a hidden named one, made only if it is new.
    for (int attempt = 0; fd_ < 0 && attempt < 16; ++attempt) {
        const QByteArray name = temporaryName(name_);
        fd_ = retryOnInterrupt([&] {
            return ::openat(folderFd_, name.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        });
        if (fd_ >= 0) {
            tempName_ = name;
        } else if (errno != EEXIST) {
            break;
        }
    }
    if (fd_ < 0) {
        return fail("create a temporary file for", errno);
    }

    // The new file keeps the permission bits of the one it replaces.
    struct stat old {};
    if (::fstatat(folderFd_, name_.constData(), &old, 0) == 0 && (old.st_mode & kAnyWrite) &&
        ::fchmod(fd_, old.st_mode & 07777) != 0) {
        return fail("keep the permissions of", errno);
    }
    return true;
}

bool AtomicFile::write(QByteArrayView bytes) {
    if (failed_ || fd_ < 0) {
        return false;
    }
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, data, std::size_t(std::min<qsizetype>(left, 1 << 30)));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return fail("write", n < 0 ? errno : ENOSPC);
        }
        data += n;
        left -= n;
    }
    return true;
}

bool AtomicFile::commit() {
    if (failed_ || fd_ < 0) {
        if (!failed_) {
            error_ = QStringLiteral("Cannot write %1: it was not opened").arg(path_);
        }
        discard();
        return false;
    }
    if (retryOnInterrupt([&] { return ::fsync(fd_); }) != 0) {
        return fail("sync", errno);
    }
    if (tempName_.isEmpty()) {
        // The unnamed file gets its temporary name now, while it is still open.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
        for (int attempt = 0; tempName_.isEmpty() && attempt < 16; ++attempt) {
            const QByteArray name = temporaryName(name_);
            if (::linkat(AT_FDCWD, self.constData(), folderFd_, name.constData(),
                         AT_SYMLINK_FOLLOW) == 0) {
                tempName_ = name;
            } else if (errno != EEXIST) {
                return fail("save", errno);
            }
        }
        if (tempName_.isEmpty()) {
            return fail("save", EEXIST);
        }
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        return fail("close", errno);
    }
    if (::renameat(folderFd_, tempName_.constData(), folderFd_, name_.constData()) != 0) {
        return fail("replace", errno);
    }
    tempName_.clear();
    // The rename itself reaches the disk with the folder. It is done; a folder that cannot be
    // synced (some file systems refuse) does not undo it.
    if (::fsync(folderFd_) != 0) {
        qCDebug(lcFiles) << "cannot sync the folder of" << path_ << std::strerror(errno);
    }
    discard();
    return true;
}
