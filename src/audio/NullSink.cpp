/*
 * Simulates an output device by counting frames and deriving the played count from steady-clock
 * time since an anchor (anchorTime_, anchorPlayed_) times the rate. playedAt() moves the anchor on
 * each pause change and whenever playback catches up with written_, so the queue (written_ minus
 * played) never goes negative and write() can bound it by capacity_. wait() sleeps until a quarter
 * of the buffer is free, the drain has played out, or interrupt() comes. start() sets the format
 * and leaves the sink paused.
 */
#include "audio/NullSink.h"

#include <algorithm>

namespace audio {

NullSink::NullSink(int bufferMs) : bufferMs_(std::max(10, bufferMs)) {}

QString NullSink::start(const PcmFormat& format, std::optional<std::uint32_t> /*volume*/) {
    std::lock_guard lock(mutex_);
    format_ = format;
    // For example, 44100 Hz and 250 ms give 11025 frames; the floor of 1 keeps a very low rate
    // from giving an empty buffer.
    capacity_ = std::max<std::int64_t>(1, std::int64_t{format.rate} * bufferMs_ / 1000);
    written_ = anchorPlayed_ = 0;
    anchorTime_ = Clock::now();
    paused_ = true;
    return {};
}

std::int64_t NullSink::playedAt(Clock::time_point now) {
    if (paused_)
        return anchorPlayed_;
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - anchorTime_);
    // The 128-bit product avoids overflow: at 48 kHz, nanoseconds times rate passes the 64-bit
    // limit after about 53 hours.
    const std::int64_t played =
        anchorPlayed_ + static_cast<std::int64_t>(static_cast<__int128>(elapsed.count()) *
                                                  format_.rate / 1000000000);
    if (played >= written_) { // ran dry: the next frame written plays from now on
        anchorPlayed_ = written_;
        anchorTime_ = now;
        return written_;
    }
    return played;
}

std::int64_t NullSink::write(const std::int16_t* /*data*/, std::int64_t frames) {
    std::lock_guard lock(mutex_);
    const std::int64_t queued = written_ - playedAt(Clock::now());
    // With capacity 11025, 10000 queued and 4096 offered, 1025 frames are taken.
    const std::int64_t taken = std::clamp<std::int64_t>(capacity_ - queued, 0, frames);
    written_ += taken;
    if (taken > 0)
        draining_ = false;
    return taken;
}

std::int64_t NullSink::writableFrames() {
    std::lock_guard lock(mutex_);
    return std::max<std::int64_t>(0, capacity_ - (written_ - playedAt(Clock::now())));
}

void NullSink::wait(int timeoutMs) {
    std::unique_lock lock(mutex_);
    const auto now = Clock::now();
    auto deadline = now + std::chrono::milliseconds(timeoutMs);
    if (!paused_) {
        // The moment the state changes by itself: the buffer has room for a quarter of its
        // size again, or (when draining) the last frame has been heard.
        const std::int64_t queued = written_ - playedAt(now);
        // With 11025 queued out of 11025, this is 2757 frames, about 62 ms at 44100 Hz.
        const std::int64_t toPlay = draining_ ? queued : queued - capacity_ * 3 / 4;
        if (toPlay <= 0)
            return;
        const auto due = now + std::chrono::nanoseconds(
                                   static_cast<std::int64_t>(toPlay * 1000000000 / format_.rate));
        deadline = std::min(deadline, due);
    }
    // Clearing the flag here means one interrupt() shortens one wait; an interrupt that came
    // before this wait makes it return at once.
    wakeup_.wait_until(lock, deadline, [this] { return interrupted_; });
    interrupted_ = false;
}

void NullSink::setPaused(bool paused) {
    std::lock_guard lock(mutex_);
    if (paused == paused_)
        return;
    const auto now = Clock::now();
    // The position is anchored before paused_ flips, so frames heard up to now are kept and a
    // pause holds them.
    anchorPlayed_ = playedAt(now);
    anchorTime_ = now;
    paused_ = paused;
    wakeup_.notify_all();
}

void NullSink::flush() {
    std::lock_guard lock(mutex_);
    written_ = anchorPlayed_ = 0;
    anchorTime_ = Clock::now();
    draining_ = false;
    wakeup_.notify_all();
}

void NullSink::drain() {
    std::lock_guard lock(mutex_);
    draining_ = true;
}

bool NullSink::drained() {
    std::lock_guard lock(mutex_);
    return playedAt(Clock::now()) >= written_;
}

std::int64_t NullSink::playedFrames() {
    std::lock_guard lock(mutex_);
    return playedAt(Clock::now());
}

void NullSink::interrupt() {
    std::lock_guard lock(mutex_);
    interrupted_ = true;
    wakeup_.notify_all();
}

bool NullSink::setVolume(std::uint32_t /*volume*/) {
    return false;
}

bool NullSink::unwrite(std::int64_t frame) {
    std::lock_guard lock(mutex_);
    // Only frames written and not yet heard can be taken back.
    if (frame < playedAt(Clock::now()) || frame > written_)
        return false;
    written_ = frame;
    wakeup_.notify_all();
    return true;
}

} // namespace audio
