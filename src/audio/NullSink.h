#pragma once
// The output used when no sound server answers: an ideal device driven by the monotonic clock.
// It takes frames into a buffer of fixed size and "plays" them at exactly the format's rate
// (elapsed time × rate), honours pause, and reports what is still queued, so a track plays,
// pauses, seeks and ends with the same timing as on real speakers.
//
// Threads: the playback thread makes every call; playedFrames(), interrupt() and setVolume()
// may come from any thread. mutex_ guards all state.
#include "audio/AudioSink.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace audio {

class NullSink : public AudioSink {
public:
    explicit NullSink(int bufferMs = 250);

    const char* name() const override { return "null"; }
    QString start(const PcmFormat& format, std::optional<std::uint32_t> volume) override;
    std::int64_t write(const std::int16_t* data, std::int64_t frames) override;
    std::int64_t writableFrames() override;
    void wait(int timeoutMs) override;
    void setPaused(bool paused) override;
    void flush() override;
    void drain() override;
    bool drained() override;
    std::int64_t playedFrames() override;
    void interrupt() override;
    bool setVolume(std::uint32_t volume) override;
    bool unwrite(std::int64_t frame) override;

private:
    using Clock = std::chrono::steady_clock;
    // Frames heard by `now`; re-anchors the clock when the buffer ran dry. Needs mutex_.
    std::int64_t playedAt(Clock::time_point now);

    const int bufferMs_;
    std::mutex mutex_;
    std::condition_variable wakeup_; // interrupt() and state changes
    PcmFormat format_;               // guarded by mutex_
    std::int64_t capacity_ = 0;      // guarded by mutex_, frames
    std::int64_t written_ = 0;       // guarded by mutex_, frames since the last flush
    std::int64_t anchorPlayed_ = 0;  // guarded by mutex_, frames heard at anchorTime_
    Clock::time_point anchorTime_;   // guarded by mutex_; playback runs from here at the rate
    bool paused_ = true;             // guarded by mutex_
    bool draining_ = false;          // guarded by mutex_
    bool interrupted_ = false;       // guarded by mutex_
};

} // namespace audio
