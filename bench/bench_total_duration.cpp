// "Insert Total Duration" over 1,000 rows of one kind (MP3 CBR with its LAME header, VBR with
// and without a Xing header, 16-bit WAV), through the whole chain: the handler, the media player
// component and the real audio engine (target: 2 s on the 2-core machine). The lengths are
// exact to the frame where the file tells them (the fields show exactly 50 hours).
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

// One three-minute stereo track made by the ffmpeg tool with `codecArgs`, under 1,000 names
// (hard links: the same content, no extra disk space).
struct Playlist {
    QTemporaryDir dir{QDir::tempPath() + "/tovix-bench-total-XXXXXX"};
    QList<QByteArray> paths;
    Playlist(const QString& extension, const QStringList& codecArgs) {
        const QString mp3 = dir.filePath("tone." + extension);
        QProcess p;
        p.start("ffmpeg",
                QStringList{
                    "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                    QString("sine=frequency=440:duration=%1:sample_rate=44100").arg(kTrackSeconds),
                    "-ac", "2"} +
                    codecArgs + QStringList{mp3});
        p.waitForFinished(120000);
        for (int i = 0; i < kRows; ++i) {
            const QString name =
                dir.filePath(QString("track %1.%2").arg(i, 4, 10, QChar('0')).arg(extension));
            if (::link(QFile::encodeName(mp3).constData(), QFile::encodeName(name).constData()) !=
                0)
                QFile::copy(mp3, name);
            paths.append(QFile::encodeName(name));
        }
    }
};

// `exact`: the fields show exactly 1,000 x 3 minutes; else up to a second more for each row
// (the encoder's delay and padding, which no header states).
void InsertTotalDuration1000(benchmark::State& state, const QString& extension,
                             const QStringList& codecArgs, bool exact) {
    Playlist list(extension, codecArgs);
    BenchWindow<AudioEngineDevice> window;
    TForm1& form = *window.form;
    for (const QByteArray& path : list.paths) {
        form.ListView1->Append(TrackRow(path));
    }
    for (auto _ : state) {
        form.InsertTotalDuration1Click();
    }
    // 1,000 x 3 minutes = 50 hours.
    const int shownSeconds =
        form.SpinEdit1->Value() * 3600 + form.SpinEdit2->Value() * 60 + form.SpinEdit3->Value();
    if (exact
            ? shownSeconds != kRows * kTrackSeconds
            : shownSeconds < kRows * kTrackSeconds || shownSeconds >= kRows * (kTrackSeconds + 1)) {
        state.SkipWithError("the fields do not show the list's length");
    }
    state.counters["shown_s"] = shownSeconds;
    state.counters["rows"] = kRows;
}
BENCHMARK_CAPTURE(InsertTotalDuration1000, Mp3Cbr, "mp3",
                  QStringList{"-c:a", "libmp3lame", "-b:a", "128k"}, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(InsertTotalDuration1000, Mp3VbrXing, "mp3",
                  QStringList{"-c:a", "libmp3lame", "-q:a", "4"}, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(InsertTotalDuration1000, Mp3VbrNoXing, "mp3",
                  QStringList{"-c:a", "libmp3lame", "-q:a", "4", "-write_xing", "0"}, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(InsertTotalDuration1000, Wav, "wav", QStringList{}, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
