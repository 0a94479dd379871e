#pragma once
// The PulseAudio output: one playback stream on the engine's connection, named after the
// application, with the wave volume as the stream volume (what the desktop mixer shows). The
// engine keeps it from track to track while the format stays the same, across pauses too.
//
// The volume is ours from the first sample: it is set again once the stream exists (a
// PipeWire server ignores the one asked for at the connection, and its session manager puts
// the volume it stored for music streams over it), and until the stream first plays, a volume
// the server changes is put back. From then on, a change made outside (the desktop's mixer)
// is told to the volume listener; the echoes of our own changes are not.
//
// Threads: the playback thread makes every call; playedFrames(), interrupt() and setVolume()
// may come from any thread. All state below is guarded by the connection's main-loop lock,
// which every method takes; libpulse callbacks run with it held.
#include "audio/AudioSink.h"

#include <memory>
#include <pulse/def.h>
#include <pulse/volume.h>
#include <vector>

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
    std::int64_t writableFrames() override;
    void wait(int timeoutMs) override;
    void setPaused(bool paused) override;
    void flush() override;
    void drain() override;
    bool drained() override;
    std::int64_t playedFrames() override;
    void interrupt() override;
    bool setVolume(std::uint32_t volume) override;
    void setVolumeListener(std::function<void(std::uint32_t)> listener) override;
    bool reusable() override;
    bool unwrite(std::int64_t frame) override;

private:
    bool failed() const;
    void cancelDrain();
    std::int64_t playedLocked(); // playedFrames(), the main-loop lock held
    // Frames the server takes now, or -1 when the stream has failed; the main-loop lock held.
    std::int64_t roomLocked();
    // Lock held. Keeps `op` until it is done (cancelled by the destructor); null is ignored.
    void keepOperation(pa_operation* op);
    void sendVolume(const pa_cvolume& volume); // lock held
    void askVolume();                          // lock held
    void volumeIs(const pa_cvolume& volume);   // lock held: the server's answer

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
    std::uint32_t index_ = PA_INVALID_INDEX; // the server's sink input; set by start()
    bool played_ = false;                    // guarded by the main-loop lock; resumed at least once
    pa_cvolume own_{};                      // guarded by the main-loop lock; the volume we set last
    bool haveOwn_ = false;                  // guarded by the main-loop lock
    int settingVolume_ = 0;                 // guarded by the main-loop lock; our changes under way
    std::vector<pa_operation*> operations_; // guarded by the main-loop lock
    std::function<void(std::uint32_t)> volumeListener_; // guarded by the main-loop lock
};

} // namespace audio
