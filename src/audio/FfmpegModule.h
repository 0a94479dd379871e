#pragma once
// FFmpeg's source in a module of its own, libtovix_ffmpeg.so, which the audio module loads on
// the first file that the MP3 and WAV sources refuse (a WMA, a FLAC, an MP3 they cannot read),
// so that playing MP3 and WAV files never maps FFmpeg's many libraries.
#include "audio/AudioSource.h"

namespace audio {

// The module's one entry point: a new FfmpegSource, not yet opened, owned by the caller.
using FfmpegSourceEntry = AudioSource* (*)();
constexpr const char* kFfmpegSourceEntry = "tovix_new_ffmpeg_source";

} // namespace audio
