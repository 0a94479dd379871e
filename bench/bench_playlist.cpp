// Building and editing the playlist on the main window, with real files in a temporary
// folder. Targets on this machine class:
//   SelectDirectory10k   a folder of 10,000 media files scanned into the list      300 ms
//   Append100k           100,000 rows appended one by one, as adding tracks does    500 ms
//   Repaint100k          one repaint of the list holding 100,000 rows                16 ms
//   DropRows1000of100k   1,000 selected rows of 100,000 dragged and dropped         200 ms
//   Remove1000of100k     "Remove From List" with 1,000 of 100,000 rows selected     (200 ms)
// Run: cmake -DCMAKE_BUILD_TYPE=Release -DTOVIX_BENCH=ON -DTOVIX_TESTS=OFF, then
// bench/bench_playlist (on the offscreen platform unless QT_QPA_PLATFORM says otherwise).
#include "BenchRows.h"
#include "BenchWindow.h"
#include "main_window/Unit1.h"
#include "playlist/TListView.h"
#include "support/NoMediaDevice.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The benchmarks never play.
using Window = BenchWindow<NoMediaDevice>;

// Lets the list lay its rows out and paint, as the event loop would.
void settle() {
    QCoreApplication::processEvents();
}

void BM_SelectDirectory10k(benchmark::State& state) {
    Window window;
    const QByteArray folder = QFile::encodeName(window.dir.filePath(QStringLiteral("album")));
    QDir().mkpath(QFile::decodeName(folder));
    const char* kinds[] = {".mp3", ".wav", ".wma", ".mid", ".MP3"};
    for (int i = 0; i < 10'000; ++i) {
        const QByteArray name = folder + "/Track " + QByteArray::number(i) + kinds[i % 5];
        ::close(::open(name.constData(), O_WRONLY | O_CREAT, 0644));
    }
    TListView& list = *window.form->ListView1;
    for (auto _ : state) {
        state.PauseTiming();
        list.Clear();
        settle();
        state.ResumeTiming();
        window.form->ParseDir(folder);
        settle();
    }
    if (list.Count() != 10'000) {
        state.SkipWithError("not every file became a row");
    }
}
BENCHMARK(BM_SelectDirectory10k)->Unit(benchmark::kMillisecond);

void BM_Append100k(benchmark::State& state) {
    TListView list;
    list.resize(253, 134);
    list.show();
    const std::vector<PlaylistEntry> source = NumberedTrackRows(100'000);
    for (auto _ : state) {
        state.PauseTiming();
        list.Clear();
        settle();
        state.ResumeTiming();
        for (const PlaylistEntry& entry : source) {
            list.Append(entry);
        }
        settle();
    }
}
BENCHMARK(BM_Append100k)->Unit(benchmark::kMillisecond);

void BM_Repaint100k(benchmark::State& state) {
    TListView list;
    list.resize(253, 134);
    list.show();
    list.ReplaceRows(NumberedTrackRows(100'000));
    list.scrollTo(list.model()->index(50'000, 0));
    settle();
    for (auto _ : state) {
        list.viewport()->repaint();
    }
}
BENCHMARK(BM_Repaint100k)->Unit(benchmark::kMillisecond);

// 100,000 rows with every 100th selected: 1,000 selected rows, none next to another.
void prepareSelection(TListView& list) {
    list.ReplaceRows(NumberedTrackRows(100'000));
    for (int i = 0; i < list.Count(); i += 100) {
        list.SetSelected(i, true);
    }
    settle();
}

void BM_DropRows1000of100k(benchmark::State& state) {
    Window window;
    TListView& list = *window.form->ListView1;
    window.form->show();
    for (auto _ : state) {
        state.PauseTiming();
        prepareSelection(list);
        list.scrollTo(list.model()->index(50'001, 0));
        settle();
        const QPoint target = list.visualRect(list.model()->index(50'001, 0)).center();
        state.ResumeTiming();
        window.form->ListView1DragDrop(&list, target.x(), target.y());
        settle();
    }
    if (list.SelCount() != 0 || list.Row(49'499).caption != "Track number 49999.mp3") {
        state.SkipWithError("the rows did not move as expected");
    }
}
BENCHMARK(BM_DropRows1000of100k)->Unit(benchmark::kMillisecond);

void BM_Remove1000of100k(benchmark::State& state) {
    Window window;
    TListView& list = *window.form->ListView1;
    window.form->show();
    for (auto _ : state) {
        state.PauseTiming();
        prepareSelection(list);
        state.ResumeTiming();
        window.form->RemoveFromList1Click();
        settle();
    }
    if (list.Count() != 99'000) {
        state.SkipWithError("the selected rows were not removed");
    }
}
BENCHMARK(BM_Remove1000of100k)->Unit(benchmark::kMillisecond);

} // namespace
