#pragma once
#include "audio/AudioSink.h"
#include "audio/AudioSource.h"

#include <QByteArray>
#include <cstdint>
#include <memory>

namespace audio {

// What a session needs from the engine that owns it. Every call comes from the session's
// playback thread, without the session's lock held.
class SessionHost {
public:
    virtual ~SessionHost() = default;
    // A started, paused output for `format` with the engine's wave volume: the one an earlier
    // track gave back when it suits, else a new one (the sound server's, or the null output).
    // Null only when none can be made.
    virtual std::unique_ptr<AudioSink> takeSink(const PcmFormat& format) = 0;
    // An output the session is done with, paused and flushed, kept for the next track.
    virtual void giveBackSink(std::unique_ptr<AudioSink> sink, const PcmFormat& format) = 0;
    // `path` opened as a source at its first frame, for joining; null when it cannot be (it is
    // then opened, and its error told, by the device's open() as usual).
    virtual std::unique_ptr<AudioSource> openNext(const QByteArray& path) = 0;
    // Track `trackId` has played to its end by itself (its last frame has been heard).
    virtual void trackEnded(std::uint64_t trackId) = 0;
};

} // namespace audio
