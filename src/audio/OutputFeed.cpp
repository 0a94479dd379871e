#include "audio/OutputFeed.h"

#include <algorithm>

namespace audio {

namespace {
// Read from a source at a time: a block while the output starts (soon heard), then as much
// as the output has room for, up to the most a block holds, so that each time the output asks
// for more it gets it in one write.
constexpr std::int64_t kChunkFrames = 8192;
constexpr std::int64_t kMaxChunkFrames = 32768;
constexpr int kMaxChannels = 2; // PcmFormat carries 1 or 2
} // namespace

// The block grows to its largest size only once a track plays: a feed made to open a file and
// close it again (Insert Total Duration opens every row) stays small.
OutputFeed::OutputFeed() : chunk(static_cast<std::size_t>(kChunkFrames * kMaxChannels)) {}

bool OutputFeed::attach(std::unique_ptr<AudioSink> newSink, const PcmFormat& newFormat) {
    sink = std::move(newSink);
    format = newFormat;
    written = 0;
    paused = true;
    draining = false;
    return sink != nullptr;
}

void OutputFeed::refill(AudioSource& source) {
    if (holding() || sourceEnded)
        return;
    std::int64_t want = kChunkFrames;
    if (sink && written >= kChunkFrames)
        want = std::clamp(sink->writableFrames(), kChunkFrames, kMaxChunkFrames);
    if (const auto samples = static_cast<std::size_t>(want * kMaxChannels); chunk.size() < samples)
        chunk.resize(samples);
    const std::int64_t frames = source.read(chunk.data(), want);
    pos = 0;
    channels = source.format().channels;
    len = static_cast<std::size_t>(frames * channels);
    sourceEnded = frames == 0;
}

bool OutputFeed::refillTail(AudioSource& source) {
    if (holding())
        return true;
    const std::int64_t frames = source.readTail(chunk.data(), kChunkFrames);
    pos = 0;
    channels = source.format().channels;
    len = static_cast<std::size_t>(std::max<std::int64_t>(0, frames) * channels);
    return holding();
}

std::int64_t OutputFeed::writeChunk() {
    const auto ch = static_cast<std::size_t>(channels);
    const std::int64_t n =
        sink->write(chunk.data() + pos, static_cast<std::int64_t>((len - pos) / ch));
    if (n > 0) {
        pos += static_cast<std::size_t>(n) * ch;
        written += n;
    }
    return n;
}

void OutputFeed::pause() {
    if (sink && !paused) {
        sink->setPaused(true);
        paused = true;
    }
}

void OutputFeed::resume() {
    if (sink && paused) {
        sink->setPaused(false);
        paused = false;
    }
}

void OutputFeed::silence() {
    if (!sink)
        return;
    pause();
    sink->flush();
    written = 0;
}

std::int64_t OutputFeed::unheard() {
    return std::max<std::int64_t>(0, written - sink->playedFrames());
}

bool OutputFeed::playedOut() {
    return sink->drained() || sink->playedFrames() >= written;
}

} // namespace audio
