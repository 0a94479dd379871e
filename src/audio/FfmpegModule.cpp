// The FFmpeg module's side of FfmpegModule.h.
#include "audio/FfmpegModule.h"

#include "audio/FfmpegSource.h"

extern "C" __attribute__((visibility("default"))) audio::AudioSource* tovix_new_ffmpeg_source() {
    return new audio::FfmpegSource;
}
