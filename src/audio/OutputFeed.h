#pragma once
// One output stream as the playback thread feeds it: the sink, how many frames it was given,
// and the block read from a source that is not yet all written to it.
//
// Owned and used by one playback thread alone (its PlaybackSession and that session's
// TrackJoiner); nothing here is thread-safe. The sink's own thread-safe calls (playedFrames,
// interrupt, setVolume) may still come from other threads.
#include "audio/AudioSink.h"
#include "audio/AudioSource.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace audio {

struct OutputFeed {
    std::unique_ptr<AudioSink> sink;
    PcmFormat format;                // of sink
    std::int64_t written = 0;        // frames given to sink since its last flush
    bool paused = true;              // sink is paused
    std::vector<std::int16_t> chunk; // samples read from a source
    std::size_t pos = 0;             // samples of chunk written
    std::size_t len = 0;             // samples in chunk
    int channels = 2;                // channels of what chunk holds
    bool sourceEnded = false;        // the source it reads from has no more frames
    bool draining = false;           // sink was told that no more frames follow

    OutputFeed();

    // Takes `newSink` (started and paused, for `newFormat`) as the output, nothing written to
    // it yet; false when it is null.
    bool attach(std::unique_ptr<AudioSink> newSink, const PcmFormat& newFormat);
    bool holding() const { return pos < len; }
    // Forgets the block read and not yet written.
    void dropChunk() { pos = len = 0; }
    // Reads the next block from `source` once the last one is all written (and the source has
    // more); a read of 0 frames marks the source's end.
    void refill(AudioSource& source);
    // Reads what rings on after `source`'s end (AudioSource::readTail) once the last block is
    // all written; true when there was some.
    bool refillTail(AudioSource& source);
    // Writes as much of the block as fits now: the frames written, or -1 when the sink failed.
    std::int64_t writeChunk();
    void pause();
    void resume();
    // Paused and flushed: nothing it was given is heard any more.
    void silence();
    // Frames given to the sink and not yet heard.
    std::int64_t unheard();
    // Every frame given to the sink has been heard (after AudioSink::drain, or found by the
    // count of played frames, which also holds after AudioSink::unwrite).
    bool playedOut();
};

} // namespace audio
