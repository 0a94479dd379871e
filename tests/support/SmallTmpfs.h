#pragma once
// A small file system of its own (a tmpfs) mounted on a folder inside a temporary folder, for
// tests of a full disk. Mounting needs the right to (root, or CAP_SYS_ADMIN); without it
// mounted() is false and the test skips. The mount is taken away again at the end.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

class SmallTmpfs {
public:
    explicit SmallTmpfs(int kilobytes = 256) {
        root_ = dir_.filePath(QStringLiteral("disk"));
        QDir().mkpath(root_);
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
        mounted_ = ::mount("tovix-test", QFile::encodeName(root_).constData(), "tmpfs",
                           MS_NOSUID | MS_NODEV, options.constData()) == 0;
    }
    ~SmallTmpfs() {
        if (mounted_) {
            ::umount2(QFile::encodeName(root_).constData(), MNT_DETACH);
        }
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return mounted_; }
    const QString& root() const { return root_; }
    QString path(const QString& name) const { return root_ + QLatin1Char('/') + name; }

    // Fills every free byte with the file "filler", so that the next write finds the disk
    // full. True when the disk is full now.
    bool fill() {
        const int fd = ::open(QFile::encodeName(path(QStringLiteral("filler"))).constData(),
                              O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) {
            return false;
        }
        const QByteArray chunk(4096, 'f');
        for (;;) {
            const ssize_t n = ::write(fd, chunk.constData(), std::size_t(chunk.size()));
            if (n < 0 && errno == ENOSPC) {
                break;
            }
            if (n <= 0) {
                ::close(fd);
                return false;
            }
        }
        // The last page may have room for a few bytes more; take them too.
        while (::write(fd, "f", 1) == 1) {
        }
        ::close(fd);
        return true;
    }
    // Frees the space fill() took.
    void unfill() { QFile::remove(path(QStringLiteral("filler"))); }

    // Every name in the file system's root, hidden ones included.
    QStringList entries() const {
        return QDir(root_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                     QDir::Name);
    }

private:
    QTemporaryDir dir_;
    QString root_;
    bool mounted_ = false;
};
