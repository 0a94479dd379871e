// What a seek costs in a long MIDI song: 4 million events, one a tick, on all 16 channels:
// every key of every channel struck and released in turn, the sustain pedal going up and down
// between, so that at three quarters of the song half the keys are held, by the key or by the
// pedal. A seek there reads the events before the target once, sends the state of every
// channel and strikes again what sounds (at most one note a key).
//   MidiSeekLate     the seek to three quarters, and the first 10 ms rendered after it
//   MidiSeekToStart  the same at the start, where nothing is sent but the reset
// Run: cmake -DCMAKE_BUILD_TYPE=Release -DTOVIX_BENCH=ON -DTOVIX_TESTS=OFF, then
// bench/bench_midi_seek (needs a General MIDI SoundFont).
#include "audio/AudioBackends.h"
#include "audio/AudioSource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr int kEvents = 4'000'000;

// The song's bytes: a format 0 file, 96 ticks a quarter at the default tempo.
QByteArray bigSong() {
    QByteArray track;
    track.reserve(kEvents * 4 + 64);
    const auto event = [&](int status, int a, int b) {
        track.append(char(1)); // one tick after the one before
        track.append(char(status));
        track.append(char(a));
        track.append(char(b));
    };
    for (int i = 0; i < kEvents; ++i) {
        const int channel = i % 16;
        const int key = (i / 16) % 128;
        if (i % 1000 == 0)
            event(0xB0 | channel, 64, (i / 1000) % 2 ? 0 : 127); // the pedal
        else if ((i / 2048) % 2 == 0)
            event(0x90 | channel, key, 1 + i % 127);
        else
            event(0x80 | channel, key, 0);
    }
    track.append("\x00\xFF\x2F\x00", 4);
    QByteArray file("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60", 14);
    file.append("MTrk");
    const auto n = static_cast<quint32>(track.size());
    for (int shift : {24, 16, 8, 0})
        file.append(char((n >> shift) & 0xFF));
    return file + track;
}

struct Song {
    QTemporaryDir dir{QDir::tempPath() + "/tovix-bench-midi-XXXXXX"};
    std::unique_ptr<audio::AudioBackends> backends;
    std::unique_ptr<audio::AudioSource> source;
    QString error;
    Song() {
        QFile f(dir.filePath("big.mid"));
        if (!f.open(QIODevice::WriteOnly) || f.write(bigSong()) < 0) {
            error = "cannot write the song";
            return;
        }
        f.close();
        backends = audio::loadAudioBackends(&error);
        if (!backends)
            return;
        source = backends->newSource(audio::SourceKind::Midi, backends->standardSoundFonts());
        const audio::TrackFile file =
            audio::TrackFile::open(QFile::encodeName(f.fileName()), &error);
        if (file.isOpen())
            error = source->open(file);
    }
    static Song& get() {
        static Song song;
        return song;
    }
};

void seekAndRender(benchmark::State& state, double where) {
    Song& song = Song::get();
    if (!song.error.isEmpty()) {
        state.SkipWithError(song.error.toStdString().c_str());
        return;
    }
    std::vector<std::int16_t> pcm(441 * 2);
    const auto target = static_cast<std::int64_t>(double(song.source->lengthFrames()) * where);
    for (auto _ : state) {
        song.source->seek(target);
        benchmark::DoNotOptimize(song.source->read(pcm.data(), 441));
    }
}

void MidiSeekLate(benchmark::State& state) {
    seekAndRender(state, 0.75);
}
BENCHMARK(MidiSeekLate)->Unit(benchmark::kMillisecond)->Iterations(20);

void MidiSeekToStart(benchmark::State& state) {
    seekAndRender(state, 0.0);
}
BENCHMARK(MidiSeekToStart)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
