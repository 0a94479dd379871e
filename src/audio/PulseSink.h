#pragma once
// The PulseAudio output: one playback stream on the engine's connection, named after the
// application, with the wave volume as the stream volume (what the desktop mixer shows). The
// engine keeps it from track to track while the format stays the same, across pauses too.
//
// Threads: the playback thread makes every call; playedFrames(), interrupt() and setVolume()
// may come from any thread. All state below is guarded by the connection's main-loop lock,
// which every method takes; libpulse callbacks run with it held.
#include "audio/AudioSink.h"

#include <memory>

struct pa_stream;
struct pa_operation;

namespace audio {

class PulseConnection;

class PulseSink final : public AudioSink {
public:
    explicit PulseSink(std::shared_ptr<PulseConnection> connection);
    ~PulseSink() override;
    PulseSink(const PulseSink&) = delete;
    PulseSink& operator=(const PulseSink&) = delete;

    const char* name() const override { return "pulseaudio"; }
    QString start(const PcmFormat& format, std::optional<std::uint32_t> volume) override;
    std::int64_t write(const std::int16_t* data, std::int64_t frames) override;
    void wait(int timeoutMs) override;
    void setPaused(bool paused) override;
    void flush() override;
    void drain() override;
    bool drained() override;
    std::int64_t playedFrames() override;
    void interrupt() override;
    bool setVolume(std::uint32_t volume) override;
    bool reusable() override;
    bool unwrite(std::int64_t frame) override;

private:
    bool failed() const;
    void cancelDrain();
    std::int64_t playedLocked(); // playedFrames(), the main-loop lock held

    std::shared_ptr<PulseConnection> conn_;
    pa_stream* stream_ = nullptr;     // guarded by the main-loop lock
    pa_operation* drainOp_ = nullptr; // guarded by the main-loop lock
    PcmFormat format_;                // set by start()
    std::int64_t written_ = 0;        // guarded by the main-loop lock, frames since the last flush
    std::int64_t serverWritten_ = 0;  // guarded by the main-loop lock, frames: where the server's
                                      // write index is (beyond written_ after an unwrite)
    std::int64_t drainDoneUsec_ = 0;  // guarded by the main-loop lock: when the drain was done
    std::int64_t drainTailUsec_ = 0;  // guarded by the main-loop lock: what the server still had
                                      // to play then (its own buffer, after ours ran empty)
    std::int64_t lastPlayed_ = 0;     // guarded by the main-loop lock, frames; never goes back
    bool drainDone_ = false;          // guarded by the main-loop lock
    bool interrupted_ = false;        // guarded by the main-loop lock
};

} // namespace audio
