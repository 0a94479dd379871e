#pragma once
// What every source of decoded files (MP3, WAV, FFmpeg's) holds to, in one place: which files
// are played at all, the format they are played in, the bounds on opening and reading whatever
// a file claims, and the words for a file that is refused.
#include "audio/PcmFormat.h"

#include <QString>
#include <chrono>
#include <cstdint>

namespace audio {

// Rates the sound server takes as they are; others are resampled to 48 kHz.
constexpr int kMinServerRate = 8000;
constexpr int kMaxServerRate = 192000;
// What Tovix plays at all: a file beyond these is refused with a text that says so.
constexpr int kMinPlayableRate = 1000;
constexpr int kMaxPlayableRate = 768000;
constexpr int kMaxChannels = 64; // what is mixed down to stereo
// Opening (the window waits for it) ends within this time whatever the file holds.
constexpr auto kOpenBudget = std::chrono::milliseconds(600);
// So many bytes read without any sound decoded end the track (or refuse the file at open):
// a long run of zeros or junk, which a parser would otherwise gather without end.
constexpr std::int64_t kMaxBytesWithoutSound = 16 * 1024 * 1024;

// The format a track of `rate` and `channels` plays in: its own rate when the sound server
// takes it, else 48 kHz; mono stays mono, everything else becomes stereo.
inline PcmFormat OutputFormatFor(int rate, int channels) {
    return {rate >= kMinServerRate && rate <= kMaxServerRate ? rate : 48000, channels == 1 ? 1 : 2};
}

// Why a stream of `rate` and `channels` cannot be played, or an empty string.
inline QString OutsidePlayableLimits(int rate, int channels) {
    if (rate > 0 && (rate < kMinPlayableRate || rate > kMaxPlayableRate))
        return QStringLiteral("its sample rate of %1 Hz is outside what can be played "
                              "(1 kHz to 768 kHz)")
            .arg(rate);
    if (channels > kMaxChannels)
        return QStringLiteral("it has %1 channels, more than can be mixed down to stereo (%2)")
            .arg(channels)
            .arg(kMaxChannels);
    return {};
}

inline QString NotPlayableText() {
    return QStringLiteral("it is not an audio file that can be played");
}

inline QString NoSoundFoundInTimeText() {
    return QStringLiteral("no sound was found in it in time (it may be damaged, or not an "
                          "audio file)");
}

} // namespace audio
