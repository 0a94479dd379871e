#pragma once
// The one PCM layout that flows from sources to sinks: signed 16-bit native-endian samples,
// channels interleaved, at the source's own rate (the sound server resamples if it must).
#include <cstdint>

namespace audio {

struct PcmFormat {
    int rate = 44100; // frames a second
    int channels = 2; // 1 or 2

    int bytesPerFrame() const { return channels * static_cast<int>(sizeof(std::int16_t)); }
    bool operator==(const PcmFormat&) const = default;
};

} // namespace audio
