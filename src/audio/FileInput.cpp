#include "audio/FileInput.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace audio {

namespace {

constexpr std::int64_t kBytesBeforeDeadline = 1024 * 1024;

} // namespace

FileInput::~FileInput() {
    if (fd_ >= 0)
        ::close(fd_);
}

QString FileInput::open(const TrackFile& file) {
    fd_ = file.duplicate();
    if (fd_ < 0)
        return QStringLiteral("it cannot be read (%1)")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

bool FileInput::expired() const {
    return bytesRead_ >= kBytesBeforeDeadline && Clock::now() >= deadline_;
}

std::int64_t FileInput::size() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return -1;
    return st.st_size;
}

std::int64_t FileInput::read(void* buffer, std::int64_t size) {
    if (size <= 0)
        return 0;
    if (position_ >= allowanceEnd_ || expired()) {
        limitHit_ = true;
        return -1;
    }
    size = std::min(size, allowanceEnd_ - position_);
    for (;;) {
        const ssize_t n = ::pread(fd_, buffer, static_cast<std::size_t>(size), position_);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        position_ += n;
        bytesRead_ += n;
        return n;
    }
}

std::int64_t FileInput::seek(std::int64_t offset, int whence) {
    switch (whence) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        offset += position_;
        break;
    case SEEK_END: {
        const std::int64_t total = size();
        if (total < 0)
            return -1;
        offset += total;
        break;
    }
    default:
        return -1;
    }
    if (offset < 0)
        return -1;
    // A seek moves the allowance along: it counts what is read, not where.
    if (allowanceEnd_ != INT64_MAX)
        allowanceEnd_ += offset - position_;
    position_ = offset;
    return offset;
}

} // namespace audio
