// The media sources on arbitrary bytes, end to end: FFmpeg through our own file input and
// source, or the MIDI reader, source, synthesizer and limiter. The first byte picks the path
// (even: FFmpeg, odd: MIDI); the rest is the file. An opened file must give a sane format,
// read within its contract, seek, and keep its length at or above what was read.
#include "audio/FfmpegSource.h"
#include "audio/MidiSource.h"
#include "audio/MidiSynth.h"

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

// The bytes as a file in memory, named by a path as the engine opens files.
class MemoryFile {
public:
    MemoryFile(const std::uint8_t* data, std::size_t size)
        : fd_(::memfd_create("fuzz-media", MFD_CLOEXEC)) {
        std::size_t done = 0;
        while (fd_ >= 0 && done < size) {
            const ssize_t n = ::write(fd_, data + done, size - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
    }
    ~MemoryFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    QByteArray path() const { return "/proc/self/fd/" + QByteArray::number(fd_); }

private:
    int fd_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const MemoryFile file(data + 1, size - 1);
    std::unique_ptr<audio::AudioSource> source;
    if (data[0] & 1)
        source = std::make_unique<audio::MidiSource>(&synth);
    else
        source = std::make_unique<audio::FfmpegSource>();
    if (!source->open(file.path()).isEmpty())
        return 0;

    const audio::PcmFormat format = source->format();
    if (format.rate < 1000 || format.rate > 768000 || format.channels < 1 || format.channels > 2 ||
        source->lengthFrames() < 0)
        __builtin_trap();
    constexpr std::int64_t kFrames = 4096;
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
