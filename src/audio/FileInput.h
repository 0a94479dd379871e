#pragma once
// FFmpeg's input for one file: our own reader over a file descriptor (an AVIOContext with read
// and seek callbacks), so that every byte FFmpeg reads goes through code that can bound it.
//
// Two bounds, both set by FfmpegSource:
// - a deadline: past it every read fails (AVERROR_EXIT), so opening a file, which the window
//   waits for, ends in time whatever the file claims. It counts only once a megabyte has
//   been read, so a slow or busy machine never refuses a small file for its slowness;
// - a byte allowance since the last mark: a demuxer that reads on and on without the decoder
//   getting any sound (a long run of zeros, a parser that never finds a frame) is stopped
//   after so many bytes, which also bounds what a parser can hold.
// A failed read of either kind says so (limitHit()), so the caller can tell a file that ended
// from one that was cut off.
//
// Threads: the thread that owns the source (the GUI thread while it opens, the track's
// playback thread afterwards), one at a time.
#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstdint>

struct AVIOContext;

namespace audio {

class FileInput {
public:
    using Clock = std::chrono::steady_clock;

    FileInput() = default;
    ~FileInput();
    FileInput(const FileInput&) = delete;
    FileInput& operator=(const FileInput&) = delete;

    // Opens `path` for reading. Returns an empty string, or why not.
    QString open(const QByteArray& path);
    // The context to give FFmpeg (AVFormatContext::pb); valid after open().
    AVIOContext* context() const { return avio_; }

    // Reads fail from `deadline` on; Clock::time_point::max() lifts the deadline.
    void setDeadline(Clock::time_point deadline) { deadline_ = deadline; }
    // True once the deadline has passed and a megabyte has been read.
    bool expired() const;
    // Reads fail once `bytes` more have been read since this call.
    void markAllowance(std::int64_t bytes) { allowanceEnd_ = position_ + bytes; }
    // True when a read failed because of the deadline or the allowance, not the file.
    bool limitHit() const { return limitHit_; }
    // Forgets a limit hit, and the read error it left in the context, so reading can go on
    // (after a seek).
    void clearLimitHit();

    // The file's size now (it may change while it plays), in bytes; -1 when unknown.
    std::int64_t size() const;
    // Where the next read starts, in bytes.
    std::int64_t position() const { return position_; }

private:
    static int readPacket(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence);

    int fd_ = -1;
    AVIOContext* avio_ = nullptr;
    std::int64_t position_ = 0;
    std::int64_t bytesRead_ = 0;
    std::int64_t allowanceEnd_ = INT64_MAX;
    Clock::time_point deadline_ = Clock::time_point::max();
    bool limitHit_ = false;
};

} // namespace audio
