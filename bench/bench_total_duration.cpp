// "Insert Total Duration" over 1,000 MP3 rows, through the whole chain: the handler, the
// media player component and the real audio engine (target: 2 s on the 2-core machine).
// Run: cmake -DCMAKE_BUILD_TYPE=Release -DTOVIX_BENCH=ON -DTOVIX_TESTS=OFF, then
// bench/bench_total_duration (needs the ffmpeg program). It plays nothing and never asks for
// a power-off (the window gets no power control).
#include "BenchWindow.h"
#include "audio/AudioEngineDevice.h"
#include "main_window/Unit1.h"
#include "playlist/TListView.h"
#include "support/TrackRow.h"
#include "widgets/TSpinEdit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <unistd.h>

namespace {

constexpr int kRows = 1000;
constexpr int kTrackSeconds = 180;

// One three-minute 128 kbit/s stereo MP3 made by the ffmpeg tool, under 1,000 names (hard
// links: the same content, no extra disk space).
struct Playlist {
    QTemporaryDir dir{QDir::tempPath() + "/tovix-bench-total-XXXXXX"};
    QList<QByteArray> paths;
    Playlist() {
        const QString mp3 = dir.filePath("tone.mp3");
        QProcess p;
        p.start("ffmpeg",
                {"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                 QString("sine=frequency=440:duration=%1:sample_rate=44100").arg(kTrackSeconds),
                 "-ac", "2", "-c:a", "libmp3lame", "-b:a", "128k", mp3});
        p.waitForFinished(120000);
        for (int i = 0; i < kRows; ++i) {
            const QString name = dir.filePath(QString("track %1.mp3").arg(i, 4, 10, QChar('0')));
            if (::link(QFile::encodeName(mp3).constData(), QFile::encodeName(name).constData()) !=
                0)
                QFile::copy(mp3, name);
            paths.append(QFile::encodeName(name));
        }
    }
};

void InsertTotalDuration1000Mp3(benchmark::State& state) {
    Playlist list;
    BenchWindow<AudioEngineDevice> window;
    TForm1& form = *window.form;
    for (const QByteArray& path : list.paths) {
        form.ListView1->Append(TrackRow(path));
    }
    for (auto _ : state) {
        form.InsertTotalDuration1Click();
    }
    // 1,000 x 3 minutes = 50 hours, and a little more for the encoder's padding.
    const int shownSeconds =
        form.SpinEdit1->Value() * 3600 + form.SpinEdit2->Value() * 60 + form.SpinEdit3->Value();
    if (shownSeconds < kRows * kTrackSeconds || shownSeconds >= kRows * (kTrackSeconds + 1)) {
        state.SkipWithError("the fields do not show the list's length");
    }
    state.counters["shown_s"] = shownSeconds;
    state.counters["rows"] = kRows;
}
BENCHMARK(InsertTotalDuration1000Mp3)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
