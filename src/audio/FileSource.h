#pragma once
// What the sources of decoded files (MP3, WAV, FFmpeg's) share: the file they read through, the
// format they play in, and where they are in frames, with the one rule that keeps a length true
// to what the file really holds.
#include "audio/AudioSource.h"
#include "audio/FileInput.h"

#include <algorithm>

namespace audio {

class FileSource : public AudioSource {
public:
    PcmFormat format() const final { return format_; }
    std::int64_t lengthFrames() const final { return length_; }

protected:
    // A seek's target, held within the track; what a limit hit left behind is cleared.
    std::int64_t startSeek(std::int64_t frame) {
        input_.clearLimitHit();
        return std::clamp<std::int64_t>(frame, 0, length_);
    }
    // After a read that gave `done` of the `wanted` frames: the position moves on, and the
    // length follows what the file really holds: never less than what was read and, when it
    // was only an estimate, exactly where the sound ended.
    void countRead(std::int64_t done, std::int64_t wanted) {
        position_ += done;
        if (position_ > length_ || (done < wanted && lengthEstimated_ && !input_.limitHit()))
            length_ = position_;
    }

    FileInput input_; // outlives what a source reads through it (a base is destroyed last)
    PcmFormat format_{0, 0};
    std::int64_t length_ = 0; // frames
    bool lengthEstimated_ = false;
    std::int64_t position_ = 0; // frames: where the next read() starts
};

} // namespace audio
