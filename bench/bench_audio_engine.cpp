// The audio engine's costs, on real files made here and a private PulseAudio daemon:
//   FirstOpenOfTheProgram  the first Open (an MP3), which loads the engine module
//   FirstWmaOfTheProgram   the first Open of a WMA after it, which loads FFmpeg's module
//   OpenToFirstFrame    from Open + Play to the first frame handed to the output, for an MP3
//                       (libmpg123), a WAV (libsndfile) and a WMA (FFmpeg) (target 50 ms)
//   OpenToFirstPcm      from the open of the file to its first 1,152 decoded frames, for the
//                       MP3 and the WAV each through its own decoder and through FFmpeg's
//   DecodeWholeTrack    the CPU that decoding alone takes while a track plays, as a share of
//                       one core, for the same four
//   ProbeLengths1000    Open, Length, Close of 1,000 MP3 files, as the total duration does (1 s)
//   PlayMp3For20s       CPU of one core while a 192 kbit/s stereo MP3 plays through PulseAudio
//                       for 20 s (target 1.0 %), and the memory playing adds (target 10 MB)
// Run: cmake -DCMAKE_BUILD_TYPE=Release -DTOVIX_BENCH=ON -DTOVIX_TESTS=OFF, then
// bench/bench_audio_engine (needs the ffmpeg and pulseaudio programs).
#include "audio/AudioBackends.h"
#include "audio/AudioEngineDevice.h"
#include "engine/PrivatePulse.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A folder with four-minute stereo tones made by the ffmpeg tool: a 192 kbit/s MP3, a 16-bit
// WAV and a 128 kbit/s WMA.
struct Files {
    QTemporaryDir dir{QDir::tempPath() + "/tovix-bench-XXXXXX"};
    QByteArray mp3 = make("tone.mp3", {"-c:a", "libmp3lame", "-b:a", "192k"});
    QByteArray wav = make("tone.wav", {});
    QByteArray wma = make("tone.wma", {"-c:a", "wmav2", "-b:a", "128k"});
    QByteArray make(const QString& name, const QStringList& codecArgs) {
        const QString out = dir.filePath(name);
        QProcess p;
        p.start("ffmpeg",
                QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi",
                            "-i", "sine=frequency=440:duration=240:sample_rate=44100", "-ac", "2"} +
                    codecArgs + QStringList{out});
        p.waitForFinished(120000);
        return QFile::encodeName(out);
    }
    static Files& get() {
        static Files files;
        return files;
    }
};

// The engine tests' private PulseAudio daemon (engine/PrivatePulse.h), and the engine's
// backends reaching it.
struct BenchPulse {
    PrivatePulse pulse;
    std::unique_ptr<audio::AudioBackends> backends;
    bool ok = false;
    BenchPulse() {
        if (!pulse.start())
            return;
        const QProcessEnvironment client = pulse.clientEnvironment();
        for (const char* var : {"PULSE_SERVER", "PULSE_COOKIE"})
            qputenv(var, QFile::encodeName(client.value(QLatin1String(var))));
        QString error;
        backends = audio::loadAudioBackends(&error);
        ok = backends && backends->newPulseSink(audio::PcmFormat{}, std::nullopt) != nullptr;
    }
    static BenchPulse& get() {
        static BenchPulse pulse;
        return pulse;
    }
};

// Wraps an output and notes when the first frame arrives.
class FirstFrameSink : public audio::AudioSink {
public:
    FirstFrameSink(std::unique_ptr<audio::AudioSink> inner, std::atomic<Clock::rep>* at)
        : inner_(std::move(inner)), at_(at) {}
    const char* name() const override { return inner_->name(); }
    QString start(const audio::PcmFormat&, std::optional<std::uint32_t>) override { return {}; }
    std::int64_t write(const std::int16_t* d, std::int64_t n) override {
        const std::int64_t taken = inner_->write(d, n);
        if (taken > 0 && at_->load() == 0)
            at_->store(Clock::now().time_since_epoch().count());
        return taken;
    }
    void wait(int ms) override { inner_->wait(ms); }
    void setPaused(bool p) override { inner_->setPaused(p); }
    void flush() override { inner_->flush(); }
    void drain() override { inner_->drain(); }
    bool drained() override { return inner_->drained(); }
    std::int64_t playedFrames() override { return inner_->playedFrames(); }
    void interrupt() override { inner_->interrupt(); }
    bool setVolume(std::uint32_t v) override { return inner_->setVolume(v); }

private:
    std::unique_ptr<audio::AudioSink> inner_;
    std::atomic<Clock::rep>* at_;
};

// The very first open of the program: loading the engine module and starting FFmpeg. Runs
// first, in a process that has not loaded the module yet.
void FirstOpenOfTheProgram(benchmark::State& state) {
    Files::get();
    for (auto _ : state) {
        AudioEngineDevice device;
        const auto t0 = Clock::now();
        device.open(Files::get().mp3);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
}
BENCHMARK(FirstOpenOfTheProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The first WMA after the program has played an MP3: the open loads FFmpeg's module. Runs
// second, before anything else of the run has needed FFmpeg.
void FirstWmaOfTheProgram(benchmark::State& state) {
    for (auto _ : state) {
        AudioEngineDevice device;
        if (!device.open(Files::get().mp3).isEmpty()) {
            state.SkipWithError("the MP3 did not open");
            return;
        }
        const auto t0 = Clock::now();
        const QString error = device.open(Files::get().wma);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        if (!error.isEmpty())
            state.SkipWithError(error.toStdString().c_str());
    }
}
BENCHMARK(FirstWmaOfTheProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// `file` of Files, by the index that each benchmark's argument is.
const QByteArray& fileOf(std::int64_t index) {
    const QByteArray* files[] = {&Files::get().mp3, &Files::get().wav, &Files::get().wma};
    return *files[index];
}

void OpenToFirstFrame(benchmark::State& state) {
    const QByteArray& file = fileOf(state.range(0));
    if (!BenchPulse::get().ok) {
        state.SkipWithError("no PulseAudio daemon");
        return;
    }
    Files::get(); // made before the clock runs
    std::atomic<Clock::rep> firstFrame{0};
    audio::AudioBackends& backends = *BenchPulse::get().backends;
    AudioEngineDevice device(AudioEngineDevice::Options{
        {}, [&](const audio::PcmFormat& f, std::optional<std::uint32_t> v) {
            // The real output, already started; the wrapper only notes the first frame.
            return std::make_unique<FirstFrameSink>(backends.newPulseSink(f, v), &firstFrame);
        }});
    for (auto _ : state) {
        firstFrame = 0;
        const auto t0 = Clock::now();
        device.open(file);
        device.play();
        while (firstFrame.load() == 0)
            std::this_thread::yield();
        const auto dt = Clock::duration(firstFrame.load()) - t0.time_since_epoch();
        state.SetIterationTime(std::chrono::duration<double>(dt).count());
        device.close();
    }
}
BENCHMARK(OpenToFirstFrame)
    ->ArgName("mp3_wav_wma")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// The MP3 (0) and the WAV (1) through their own decoders, and (2, 3) the same files through
// FFmpeg's: a source of that kind opened on that file; null when it does not open.
struct Decoder {
    audio::TrackFile track;
    std::unique_ptr<audio::AudioSource> source;
};
std::unique_ptr<Decoder> decoderFor(std::int64_t arg) {
    const bool own = arg < 2;
    const audio::SourceKind kind = !own       ? audio::SourceKind::Ffmpeg
                                   : arg == 0 ? audio::SourceKind::Mp3
                                              : audio::SourceKind::Wav;
    QString problem;
    auto decoder =
        std::make_unique<Decoder>(Decoder{audio::TrackFile::open(fileOf(arg % 2), &problem),
                                          BenchPulse::get().backends->newSource(kind, {})});
    if (!decoder->track.isOpen() || !decoder->source->open(decoder->track).isEmpty())
        return nullptr;
    return decoder;
}

// The decoding half of the above, without the output: the file opened, its source opened and
// the first MPEG frame's worth of PCM read (decoderFor's four cases).
void OpenToFirstPcm(benchmark::State& state) {
    if (!BenchPulse::get().backends) {
        state.SkipWithError("the engine module did not load");
        return;
    }
    std::vector<std::int16_t> pcm(1152 * 2);
    for (auto _ : state) {
        const std::unique_ptr<Decoder> decoder = decoderFor(state.range(0));
        if (!decoder || decoder->source->read(pcm.data(), 1152) <= 0) {
            state.SkipWithError("the file did not decode");
            return;
        }
    }
}
BENCHMARK(OpenToFirstPcm)
    ->ArgName("mp3_wav_mp3ffmpeg_wavffmpeg")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(50);

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Decoding a whole four-minute track as playing it does (blocks of 8,192 frames), without the
// output: the CPU it takes as a share of one core while the track plays (decoding time over the
// track's length), the floor of what playing it costs (decoderFor's four cases).
void DecodeWholeTrack(benchmark::State& state) {
    if (!BenchPulse::get().backends) {
        state.SkipWithError("the engine module did not load");
        return;
    }
    std::vector<std::int16_t> pcm(8192 * 2);
    for (auto _ : state) {
        const std::unique_ptr<Decoder> decoder = decoderFor(state.range(0));
        if (!decoder) {
            state.SkipWithError("the file did not decode");
            return;
        }
        const double cpu0 = threadCpuSeconds();
        std::int64_t frames = 0;
        for (std::int64_t n; (n = decoder->source->read(pcm.data(), 8192)) > 0;)
            frames += n;
        const double cpu = threadCpuSeconds() - cpu0;
        state.counters["percent_of_a_core"] =
            100.0 * cpu / (double(frames) / double(decoder->source->format().rate));
    }
}
BENCHMARK(DecodeWholeTrack)
    ->ArgName("mp3_wav_mp3ffmpeg_wavffmpeg")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void ProbeLengths1000(benchmark::State& state) {
    Files::get();
    QTemporaryDir links(QDir::tempPath() + "/tovix-bench-links-XXXXXX");
    QList<QByteArray> paths;
    for (int i = 0; i < 1000; ++i) { // 1,000 names of one file: no disk space, same content
        const QByteArray p = QFile::encodeName(links.filePath(QString("track %1.mp3").arg(i)));
        if (::link(Files::get().mp3.constData(), p.constData()) != 0)
            QFile::copy(QFile::decodeName(Files::get().mp3), QFile::decodeName(p));
        paths.append(p);
    }
    AudioEngineDevice device;
    std::int64_t total = 0;
    for (auto _ : state) {
        for (const QByteArray& p : paths) {
            device.open(p);
            total += device.length();
            device.close();
        }
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(ProbeLengths1000)->Unit(benchmark::kMillisecond)->Iterations(3);

long rssKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

double cpuSeconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

void PlayMp3For20s(benchmark::State& state) {
    if (!BenchPulse::get().ok) {
        state.SkipWithError("no PulseAudio daemon");
        return;
    }
    Files::get();
    AudioEngineDevice device;
    for (auto _ : state) {
        const long rssBefore = rssKb();
        device.open(Files::get().mp3);
        device.play();
        while (device.position() < 1000) // past the start-up
            QThread::msleep(50);
        const double cpu0 = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        long rssPeak = rssKb();
        while (wall.elapsed() < 20000) {
            QThread::msleep(1000); // the tick's rate of questions
            benchmark::DoNotOptimize(device.position());
            rssPeak = std::max(rssPeak, rssKb());
        }
        const double cpu = cpuSeconds() - cpu0;
        state.counters["cpu_percent"] = 100.0 * cpu / (double(wall.elapsed()) / 1000.0);
        state.counters["added_MB"] = double(rssPeak - rssBefore) / 1024.0;
        state.counters["output_is_pulse"] = device.outputName() == "pulseaudio";
        device.close();
    }
}
BENCHMARK(PlayMp3For20s)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
