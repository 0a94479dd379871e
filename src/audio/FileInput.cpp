#include "audio/FileInput.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace audio {

namespace {

constexpr int kBufferBytes = 64 * 1024;
constexpr std::int64_t kBytesBeforeDeadline = 1024 * 1024;

} // namespace

FileInput::~FileInput() {
    if (avio_) {
        av_freep(&avio_->buffer);
        avio_context_free(&avio_);
    }
    if (fd_ >= 0)
        ::close(fd_);
}

QString FileInput::open(const QByteArray& path) {
    fd_ = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        return QStringLiteral("it cannot be read (%1)")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kBufferBytes));
    if (!buffer)
        return QStringLiteral("out of memory");
    avio_ = avio_alloc_context(buffer, kBufferBytes, 0, this, &FileInput::readPacket, nullptr,
                               &FileInput::seek);
    if (!avio_) {
        av_free(buffer);
        return QStringLiteral("out of memory");
    }
    return {};
}

void FileInput::clearLimitHit() {
    if (limitHit_ && avio_)
        avio_->error = 0;
    limitHit_ = false;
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

int FileInput::readPacket(void* opaque, std::uint8_t* buffer, int size) {
    auto* self = static_cast<FileInput*>(opaque);
    if (self->position_ >= self->allowanceEnd_ || self->expired()) {
        self->limitHit_ = true;
        return AVERROR_EXIT;
    }
    const std::int64_t room = self->allowanceEnd_ - self->position_;
    if (size > room)
        size = static_cast<int>(room);
    for (;;) {
        const ssize_t n =
            ::pread(self->fd_, buffer, static_cast<std::size_t>(size), self->position_);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return AVERROR(errno);
        if (n == 0)
            return AVERROR_EOF;
        self->position_ += n;
        self->bytesRead_ += n;
        return static_cast<int>(n);
    }
}

std::int64_t FileInput::seek(void* opaque, std::int64_t offset, int whence) {
    auto* self = static_cast<FileInput*>(opaque);
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return self->size();
    case SEEK_SET:
        break;
    case SEEK_CUR:
        offset += self->position_;
        break;
    case SEEK_END: {
        const std::int64_t size = self->size();
        if (size < 0)
            return AVERROR(EIO);
        offset += size;
        break;
    }
    default:
        return AVERROR(EINVAL);
    }
    if (offset < 0)
        return AVERROR(EINVAL);
    // A seek moves the allowance along: it counts what is read, not where.
    if (self->allowanceEnd_ != INT64_MAX)
        self->allowanceEnd_ += offset - self->position_;
    self->position_ = offset;
    return offset;
}

} // namespace audio
