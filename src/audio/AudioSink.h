#pragma once
// Where PCM goes: one output stream, kept from track to track while the format stays. The
// engine makes and starts it; the playback thread of one track at a time writes to it, pauses
// and flushes it (several tracks in a row, when they join); the calls marked "any thread" may
// also come from the GUI thread while the playback thread is inside another call.
#include "audio/PcmFormat.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace audio {

class AudioSink {
public:
    virtual ~AudioSink() = default;

    // A short name for debug logs ("pulseaudio", "null").
    virtual const char* name() const = 0;

    // Opens the output for `format`, paused, with `volume` (the engine's wave-volume word: left
    // in the low 16 bits, right in the high 16, 0..0xFFFF each; none: the output's own default).
    // Blocks briefly. Returns an empty string on success, otherwise why not; the sink is then
    // unusable.
    virtual QString start(const PcmFormat& format, std::optional<std::uint32_t> volume) = 0;

    // Queues as many of `frames` frames as fit now, without blocking. Returns how many were
    // queued (possibly 0), or -1 when the output has failed for good. While paused, frames are
    // queued and kept.
    virtual std::int64_t write(const std::int16_t* data, std::int64_t frames) = 0;

    // How many frames write() would queue now; 0 when the output cannot tell (the writer then
    // offers its usual block). Lets the writer hand over all the room in one write: each write
    // to a sound server is a message and a wake-up on both sides.
    virtual std::int64_t writableFrames() { return 0; }

    // Blocks until there is room to write, a drain has finished, interrupt() was called, or
    // `timeoutMs` has passed, whichever comes first. A pending interrupt makes it return at once.
    virtual void wait(int timeoutMs) = 0;

    // Pauses or resumes the output; queued frames stay queued. Blocks until it took effect.
    virtual void setPaused(bool paused) = 0;

    // Drops every queued frame, so the output falls quiet at once; the count of played frames
    // starts again at 0. Ends a drain. Blocks until it took effect.
    virtual void flush() = 0;

    // Says that no more frames follow: what is queued must be played even if it is less than
    // the output likes to buffer. Does not block; drained() tells when all was heard. A write
    // after it ends the drain (more frames follow after all).
    virtual void drain() = 0;
    // True once every frame written since the last flush has been played (after drain()).
    virtual bool drained() = 0;

    // Any thread. Frames written since the last flush that have been heard by now (written
    // minus what is still queued or in flight). Does not advance while paused.
    virtual std::int64_t playedFrames() = 0;

    // Any thread. Makes a wait() that is running, or the next one, return at once.
    virtual void interrupt() = 0;

    // Any thread. Sets the volume word (as in start()) on the running output. Returns false
    // when the output has no volume to set.
    virtual bool setVolume(std::uint32_t volume) = 0;

    // Takes back the frames written from `frame` on (counted since the last flush), none of
    // which has been heard: they are never heard, the next write goes on from `frame`, and the
    // frames before it play on untouched (as if the others had never been written). A drain
    // may then still wait out the taken-back stretch as silence; playedFrames() stops at
    // `frame`. False, and nothing changes, when the output cannot: the caller then flushes it
    // and writes again.
    virtual bool unwrite(std::int64_t /*frame*/) { return false; }
    // Any thread. `listener` runs each time the output's volume is changed from outside the
    // program (the desktop's mixer), with the new volume word (as in start()). It runs on a
    // thread of the output's own with the output's lock held: it must only take note and
    // return, calling nothing of the output. Empty: none. Outputs without a volume never call
    // it.
    virtual void setVolumeListener(std::function<void(std::uint32_t)> listener) { (void)listener; }

    // Whether the next track of the same format may play through this output (paused and
    // flushed) instead of a new one: it is still connected. The null output says no, so that
    // a sound server that came back is used again.
    virtual bool reusable() { return false; }
};

} // namespace audio
