#pragma once
// One source's reader of its track's file: every byte a decoding library reads comes through
// here (the library's read and seek callbacks call read() and seek()), so that our code bounds
// it, whatever the file claims.
//
// Two bounds, both set by the source:
// - a deadline: past it every read fails, so opening a file, which the window waits for, ends
//   in time. It counts only once a megabyte has been read, so a slow or busy machine never
//   refuses a small file for its slowness;
// - a byte allowance since the last mark: a library that reads on and on without any sound
//   coming out (a long run of zeros, a parser that never finds a frame) is stopped after so
//   many bytes, which also bounds what a parser can hold. Bytes the source skips itself (a tag
//   whose size its header declares) are never read, so they do not count.
// A failed read of either kind says so (limitHit()), so the source can tell a file that ended
// from one that was cut off.
//
// Small reads are served from a block read ahead: a library that reads a frame's header and
// then its body, frame after frame (libmpg123 counting the frames of an MP3 without a header
// that counts them), makes one system call a block rather than two a frame. The bounds count
// the bytes handed out, not those read ahead.
//
// Threads: the thread that owns the source (the GUI thread while it opens, the track's
// playback thread afterwards), one at a time.
#include "audio/TrackFile.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <vector>

namespace audio {

class FileInput {
public:
    using Clock = std::chrono::steady_clock;

    FileInput() = default;
    ~FileInput();
    FileInput(const FileInput&) = delete;
    FileInput& operator=(const FileInput&) = delete;

    // Reads `file` from its first byte, through a descriptor of its own. Returns an empty
    // string, or why not.
    QString open(const TrackFile& file);

    // Reads up to `size` bytes at position(), all of them unless the file ends first. Returns
    // the bytes read (then position() moves on), 0 at the end of the file, -1 when the file
    // cannot be read or a limit was hit.
    std::int64_t read(void* buffer, std::int64_t size);
    // Moves position() as lseek() does (SEEK_SET, SEEK_CUR, SEEK_END). Returns the new
    // position, or -1 (nothing moves) for a position before the start or an unknown size.
    std::int64_t seek(std::int64_t offset, int whence);

    // Reads fail from `deadline` on; Clock::time_point::max() lifts the deadline.
    void setDeadline(Clock::time_point deadline) { deadline_ = deadline; }
    // True once the deadline has passed and a megabyte has been read.
    bool expired() const;
    // Reads fail once `bytes` more have been read since this call; INT64_MAX: never.
    void markAllowance(std::int64_t bytes) {
        allowanceEnd_ = bytes >= INT64_MAX - position_ ? INT64_MAX : position_ + bytes;
    }
    // True when a read failed because of the deadline or the allowance, not the file.
    bool limitHit() const { return limitHit_; }
    // Forgets a limit hit, so reading can go on (after a seek).
    void clearLimitHit() { limitHit_ = false; }

    // The file's size now (it may change while it plays), in bytes; -1 when unknown.
    std::int64_t size() const;
    // Where the next read starts, in bytes.
    std::int64_t position() const { return position_; }

private:
    // Reads at `at` into `out`, as one pread() does (retried when interrupted).
    std::int64_t readAt(std::uint8_t* out, std::int64_t size, std::int64_t at) const;

    int fd_ = -1;
    std::vector<std::uint8_t> ahead_; // the block read ahead, made at the first small read
    std::int64_t aheadStart_ = 0;     // the file's bytes ahead_ holds: from aheadStart_,
    std::int64_t aheadSize_ = 0;      // aheadSize_ of them
    std::int64_t position_ = 0;
    std::int64_t bytesRead_ = 0;
    std::int64_t allowanceEnd_ = INT64_MAX;
    Clock::time_point deadline_ = Clock::time_point::max();
    bool limitHit_ = false;
};

} // namespace audio
