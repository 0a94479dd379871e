// The playback tick on the main window, with the real audio engine playing a generated tone
// (through PulseAudio when a sound server answers, else the engine's null output).
// Targets on this machine class:
//   TickWhilePlaying   one Timer1 tick of a playing track: the device queries, the seek bar,
//                      the three status texts and the repaint its pump delivers   < 0.1 ms CPU
//   TrackGap           from the end of one track to the start of the next, with the real
//                      one-second tick: at most one tick interval (counter gap_ms)  <= 1000 ms
// Run: cmake -DCMAKE_BUILD_TYPE=Release -DTOVIX_BENCH=ON -DTOVIX_TESTS=OFF, then
// bench/bench_playback (on the offscreen platform unless QT_QPA_PLATFORM says otherwise).
#include "audio/AudioEngineDevice.h"
#include "main_window/Unit1.h"
#include "platform/QtDialogs.h"
#include "platform/SystemClock.h"
#include "playlist/TListView.h"
#include "support/TrackRow.h"
#include "widgets/StatusBar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A stereo 44.1 kHz 16-bit WAV of a 440 Hz tone.
void writeTone(const QString& path, double seconds) {
    const int rate = 44100;
    const auto frames = static_cast<std::uint32_t>(std::lround(rate * seconds));
    const std::uint32_t dataBytes = frames * 4;
    QByteArray b;
    auto u32 = [&](std::uint32_t v) {
        char c[4];
        qToLittleEndian(v, c);
        b.append(c, 4);
    };
    auto u16 = [&](std::uint16_t v) {
        char c[2];
        qToLittleEndian(v, c);
        b.append(c, 2);
    };
    b.append("RIFF");
    u32(36 + dataBytes);
    b.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(2);
    u32(rate);
    u32(rate * 4);
    u16(4);
    u16(16);
    b.append("data");
    u32(dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto s = static_cast<std::int16_t>(8000.0 * std::sin(2.0 * M_PI * 440.0 * i / rate));
        u16(static_cast<std::uint16_t>(s));
        u16(static_cast<std::uint16_t>(s));
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(b) != b.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
}

struct Player {
    QTemporaryDir dir;
    AudioEngineDevice media;
    QtDialogs dialogs;
    SystemClock clock;
    Platform platform;
    std::unique_ptr<TForm1> form;

    Player() {
        platform.media = &media;
        platform.dialogs = &dialogs;
        platform.clock = &clock;
        platform.executablePath = dir.filePath(QStringLiteral("tovix"));
        form = std::make_unique<TForm1>(platform);
        form->show();
        QCoreApplication::processEvents();
    }
    ~Player() {
        form.reset();
        media.close();
    }
    void add(const QString& name, double seconds) {
        writeTone(dir.filePath(name), seconds);
        form->ListView1->Append(
            TrackRow(QFile::encodeName(name), QFile::encodeName(dir.filePath(name))));
    }
};

void TickWhilePlaying(benchmark::State& state) {
    Player p;
    p.add(QStringLiteral("tone.wav"), 60.0);
    p.form->PlayClick();
    p.form->Timer1->stop(); // the benchmark delivers the ticks
    for (auto _ : state) {
        p.form->Timer1Tick();
    }
    if (p.form->StatusBar1->PanelText(0) != QStringLiteral("Length: 00:01:00")) {
        state.SkipWithError("the tick did not refresh the display");
    }
}
BENCHMARK(TickWhilePlaying)->Unit(benchmark::kMicrosecond);

void TrackGap(benchmark::State& state) {
    Player p;
    p.add(QStringLiteral("first.wav"), 0.5);
    p.add(QStringLiteral("second.wav"), 0.5);
    double worstGap = 0;
    for (auto _ : state) {
        QElapsedTimer since;
        bool second = false;
        const auto connection = QObject::connect(
            p.form.get(), &QWidget::windowTitleChanged, p.form.get(),
            [&](const QString& title) { second = title == QStringLiteral("second.wav"); });
        p.form->ListView1->clearSelection();
        since.start();
        p.form->PlayClick();
        while (!second && since.elapsed() < 10'000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        QObject::disconnect(connection);
        const double gap = double(since.elapsed()) - 500.0;
        worstGap = std::max(worstGap, gap);
        state.SetIterationTime(double(since.elapsed()) / 1000.0);
        p.form->ParseStop();
    }
    state.counters["gap_ms"] = worstGap;
}
BENCHMARK(TrackGap)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
