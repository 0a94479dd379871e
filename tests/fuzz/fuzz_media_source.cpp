// The media sources on arbitrary bytes, end to end: libmpg123, libsndfile or FFmpeg through our
// own file input and sources, or the MIDI reader, source, synthesizer and limiter. The first
// byte picks the source (its value modulo 4: MP3, WAV, FFmpeg, MIDI); the rest is the file, in
// memory. An opened file must give a sane format, read within its contract, seek, and keep its
// length at or above what was read.
#include "audio/FfmpegSource.h"
#include "audio/MidiSource.h"
#include "audio/MidiSynth.h"
#include "audio/Mpg123Source.h"
#include "audio/SndfileSource.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// One synthesizer for the whole run: loading the SoundFont for every input would be most of it.
std::shared_ptr<audio::MidiSynth> synth(QString* error) {
    static std::shared_ptr<audio::MidiSynth> loaded =
        audio::MidiSynth::create(audio::MidiSynth::standardSoundFonts(), error);
    return loaded;
}

// The bytes as a track's file in memory.
audio::TrackFile memoryFile(const std::uint8_t* data, std::size_t size) {
    const int fd = ::memfd_create("fuzz-media", MFD_CLOEXEC);
    std::size_t done = 0;
    while (fd >= 0 && done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return {"fuzz-media", fd};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const audio::TrackFile file = memoryFile(data + 1, size - 1);
    std::unique_ptr<audio::AudioSource> source;
    switch (data[0] % 4) {
    case 0:
        source = std::make_unique<audio::Mpg123Source>();
        break;
    case 1:
        source = std::make_unique<audio::SndfileSource>();
        break;
    case 2:
        source = std::make_unique<audio::FfmpegSource>();
        break;
    default:
        source = std::make_unique<audio::MidiSource>(&synth);
        break;
    }
    if (!source->open(file).isEmpty())
        return 0;

    const audio::PcmFormat format = source->format();
    if (format.rate < 1000 || format.rate > 768000 || format.channels < 1 || format.channels > 2 ||
        source->lengthFrames() < 0)
        __builtin_trap();
    // Small reads: a MIDI song is rendered by the synthesizer for every frame read, so large
    // ones would spend the run on sound instead of on inputs.
    constexpr std::int64_t kFrames = 1024;
    std::vector<std::int16_t> buffer(static_cast<std::size_t>(kFrames * format.channels));
    std::int64_t read = 0;
    for (int i = 0; i < 4; ++i) {
        const std::int64_t n = source->read(buffer.data(), kFrames);
        if (n < 0 || n > kFrames)
            __builtin_trap();
        read += n;
        if (n == 0)
            break;
    }
    if (source->lengthFrames() < read)
        __builtin_trap();
    const std::int64_t middle = source->lengthFrames() / 2;
    if (source->seek(middle)) {
        const std::int64_t n = source->read(buffer.data(), kFrames);
        if (n < 0 || n > kFrames || source->lengthFrames() < middle + n)
            __builtin_trap();
    }
    return 0;
}
