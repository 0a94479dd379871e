// The playback tick on the main window, with the real audio engine playing a generated tone
// (through PulseAudio when a sound server answers, else the engine's null output).
// Targets on this machine class:
//   TickWhilePlaying   one Timer1 tick of a playing track: the device queries, the seek bar,
//                      the three status texts and the repaint its pump delivers   < 0.1 ms CPU
//   TrackGap           from the end of one track to the start of the next, with the real
//                      one-second tick: at most one tick interval (counter gap_ms)  <= 1000 ms
// Run: cmake -DCMAKE_BUILD_TYPE=Release -DTOVIX_BENCH=ON -DTOVIX_TESTS=OFF, then
// bench/bench_playback (on the offscreen platform unless QT_QPA_PLATFORM says otherwise).
#include "BenchWindow.h"
#include "audio/AudioEngineDevice.h"
#include "engine/AudioTestFiles.h"
#include "main_window/Unit1.h"
#include "playlist/TListView.h"
#include "support/TrackRow.h"
#include "widgets/StatusBar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {

struct Player : BenchWindow<AudioEngineDevice> {
    Player() {
        form->show();
        QCoreApplication::processEvents();
    }
    ~Player() {
        form.reset();
        media.close();
    }
    void add(const QString& name, double seconds) {
        // A stereo 44.1 kHz 16-bit WAV of a 440 Hz tone.
        if (!writeFile(dir.filePath(name),
                       testaudio::wavBytes(44100, 2, testaudio::tone(44100, 2, seconds, 440.0)))) {
            qFatal("cannot write %s", qPrintable(name));
        }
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
