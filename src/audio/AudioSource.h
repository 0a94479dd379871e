#pragma once
// Where PCM comes from: one decoded file. A source is opened on the GUI thread (Open waits for
// it) and then used by the track's playback thread alone; it is never shared.
#include "audio/PcmFormat.h"
#include "audio/TrackFile.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace audio {

class AudioSource {
public:
    virtual ~AudioSource() = default;

    // Opens `file` ready to read from its first frame, reading it through a descriptor of its
    // own (the file stays usable by the next source to try when this one refuses it). Blocks,
    // for well under a second whatever the file holds. Returns an empty string on success,
    // otherwise the reason in a few words ("it is not an audio file ..."); the device puts the
    // file name in front.
    virtual QString open(const TrackFile& file) = 0;

    // Valid after a successful open; fixed for the life of the source.
    virtual PcmFormat format() const = 0;
    // Length in frames of format(), as the file declares it, or the best estimate when it
    // does not. An estimate may change after a read(): it grows when the sound runs on past
    // it, and becomes exact when the end is read. Never below what has been read.
    virtual std::int64_t lengthFrames() const = 0;

    // Reads up to `frames` frames into `out` (frames × channels samples). Blocks while decoding.
    // Returns the frames read; 0 at the end of the track, and also when the file cannot be read
    // any further (damaged, truncated or removed while playing): the track then ends early.
    virtual std::int64_t read(std::int16_t* out, std::int64_t frames) = 0;

    // Moves so that the next read starts at `frame` (0..lengthFrames()). Blocks. Returns false
    // when the file cannot seek there; the next read then returns 0.
    virtual bool seek(std::int64_t frame) = 0;

    // After read() has returned 0: up to `frames` frames of what rings on past the track's end
    // (a synthesizer's notes and reverb dying away), counted in no length or position; 0 once
    // it is silent, and always 0 for a source whose end is cut, or faded by setFollowed.
    virtual std::int64_t readTail(std::int16_t* /*out*/, std::int64_t /*frames*/) { return 0; }
    // Whether another track is to follow this one's last frame at once (joined without a gap):
    // then nothing may ring on after the end, and a source that would leave a sound cut off
    // there fades its last few milliseconds instead. Said again before each read.
    virtual void setFollowed(bool /*followed*/) {}
};

} // namespace audio
