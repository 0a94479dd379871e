/*
 * Serves a decoder's reads from the track's file at a tracked position, using pread() so the
 * descriptor's own offset is never used. read() first checks the allowance and the deadline, clips
 * the request to the allowance, then fills it from the read-ahead block or straight from the file.
 * seek() only moves position_ and shifts allowanceEnd_ by the same distance. open() must come
 * first: until then fd_ is -1 and every read fails.
 */
#include "audio/FileInput.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace audio {

namespace {

// expired() compares this with bytesRead_, which counts bytes handed out, not bytes read ahead.
constexpr std::int64_t kBytesBeforeDeadline = 1024 * 1024;
// A read of less than this is served from a block of this size read ahead.
constexpr std::int64_t kReadAhead = 64 * 1024;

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
    // This is checked before clipping, so a read exactly at the allowance's end fails as a limit
    // hit rather than returning 0, which would look like the end of the file.
    if (position_ >= allowanceEnd_ || expired()) {
        limitHit_ = true;
        return -1;
    }
    // Example: position 100, allowanceEnd_ 150 and a request for 80 bytes give at most 50.
    size = std::min(size, allowanceEnd_ - position_);
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::int64_t done = 0;
    while (done < size) {
        const std::int64_t at = position_ + done;
        if (at >= aheadStart_ && at < aheadStart_ + aheadSize_) {
            const std::int64_t n = std::min(size - done, aheadStart_ + aheadSize_ - at);
            std::memcpy(out + done, ahead_.data() + (at - aheadStart_), std::size_t(n));
            done += n;
            continue;
        }
        std::int64_t n = 0;
        // Requests of a block or more go straight into the caller's buffer; smaller ones refill
        // the block at `at`, and the next pass of the loop copies from it.
        if (size - done >= kReadAhead) {
            n = readAt(out + done, size - done, at);
            done += std::max<std::int64_t>(n, 0);
        } else {
            ahead_.resize(kReadAhead);
            n = readAt(ahead_.data(), kReadAhead, at);
            aheadStart_ = at;
            aheadSize_ = std::max<std::int64_t>(n, 0);
        }
        if (n < 0 && done == 0)
            return -1;
        if (n <= 0)
            break; // the end of the file, or an error after some bytes: a short read
    }
    position_ += done;
    bytesRead_ += done;
    return done;
}

std::int64_t FileInput::readAt(std::uint8_t* out, std::int64_t size, std::int64_t at) const {
    for (;;) {
        const ssize_t n = ::pread(fd_, out, static_cast<std::size_t>(size), at);
        if (n < 0 && errno == EINTR)
            continue;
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
