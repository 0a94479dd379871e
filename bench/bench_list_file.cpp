// Playlist files and the settings file: encoding and decoding in memory, and the whole round
// through a file on disk and the list control. Targets: a playlist of 100,000 rows (paths of
// about 60 bytes) written and read within 50 ms each; the settings file under 1 ms. Hostile
// files stay bounded: a list claiming a million columns loads (or is refused) within a
// second, a row costs the list under 200 bytes beyond its texts ("heap_per_row" of
// ReadListFileMemory1M, measured with the list shown), a file over the 512 MiB limit is
// refused at once, and a settings file of 16 MB of empty lines reads within a second.
#include "BenchRows.h"
#include "framework/IniFile.h"
#include "framework/WholeFile.h"
#include "playlist/ListFile.h"
#include "playlist/ListFileCodec.h"
#include "playlist/TListView.h"
#include "settings/Settings.h"
#include "support/WriteFile.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

const std::vector<PlaylistEntry>& rows100k() {
    static const std::vector<PlaylistEntry> rows = NumberedTrackRows(100'000);
    return rows;
}

void BM_EncodeListFile(benchmark::State& state) {
    TListView list;
    list.ReplaceRows(rows100k());
    for (auto _ : state) {
        benchmark::DoNotOptimize(EncodeListFile(ListFileLook{}, list.Rows()));
    }
    state.SetBytesProcessed(state.iterations() * EncodeListFile({}, list.Rows()).size());
}
BENCHMARK(BM_EncodeListFile)->Unit(benchmark::kMillisecond);

void BM_DecodeListFile(benchmark::State& state) {
    TListView list;
    list.ReplaceRows(rows100k());
    const QByteArray bytes = EncodeListFile(ListFileLook{}, list.Rows());
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecodeListFile(bytes));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DecodeListFile)->Unit(benchmark::kMillisecond);

// The list control's rows to a file on disk, the way "Save Playlist" and the session do.
void BM_WriteListFile(benchmark::State& state) {
    QTemporaryDir dir;
    TListView list;
    list.ReplaceRows(rows100k());
    const QString path = dir.filePath(QStringLiteral("big.tvx"));
    for (auto _ : state) {
        WriteListFile(path, list);
    }
}
BENCHMARK(BM_WriteListFile)->Unit(benchmark::kMillisecond);

// A file on disk into the list control, the way "Open Playlist" and the session do.
void BM_ReadListFile(benchmark::State& state) {
    QTemporaryDir dir;
    TListView list;
    list.ReplaceRows(rows100k());
    const QString path = dir.filePath(QStringLiteral("big.tvx"));
    WriteListFile(path, list);
    for (auto _ : state) {
        ReadListFile(path, list);
    }
}
BENCHMARK(BM_ReadListFile)->Unit(benchmark::kMillisecond);

// Bytes the heap holds now (small blocks and large mapped ones).
qint64 heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    if (!writeFile(path, bytes)) {
        qFatal("cannot write %s", qPrintable(path));
    }
}

// A playlist file of the program's own look whose "Columns" collection has `count` items.
QByteArray fileWithColumns(int count) {
    TListView list;
    const QByteArray plain = EncodeListFile(ListFileLook{}, list.Rows());
    // An item: tag 1, "Caption" = "x", "Width" = 10, tag 0.
    const QByteArray item = char(1) + (char(7) + QByteArray("Caption")) + char(6) + char(1) + 'x' +
                            (char(5) + QByteArray("Width")) + char(2) + char(10) + char(0);
    const qsizetype start = plain.indexOf("Columns") + 8; // after the collection tag
    const qsizetype end = plain.indexOf(char(8) + QByteArray("DragMode")) - 1; // its end tag
    QByteArray bytes = plain.left(start);
    bytes.reserve(plain.size() + qsizetype(count) * item.size());
    for (int i = 0; i < count; ++i) {
        bytes += item;
    }
    bytes += plain.mid(end);
    return bytes;
}

// "Open Playlist" of a file claiming that many columns, into a list on screen.
void BM_ReadListFileColumns(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("columns.tvx"));
    writeBytes(path, fileWithColumns(int(state.range(0))));
    for (auto _ : state) {
        TListView list;
        list.resize(253, 134);
        list.show();
        ReadListFile(path, list);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(list.Columns().size());
    }
}
BENCHMARK(BM_ReadListFileColumns)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// What a list of a million rows costs beyond the texts of its rows: read from a file into a
// list on screen, the heap measured before and after.
void BM_ReadListFileMemory1M(benchmark::State& state) {
    constexpr int kRows = 1'000'000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("million.tvx"));
    qint64 texts = 0;
    {
        TListView source;
        source.ReplaceRows(NumberedTrackRows(kRows));
        for (int i = 0; i < kRows; ++i) {
            const PlaylistEntry row = source.Row(i);
            texts += row.caption.size() + row.path().size();
        }
        WriteListFile(path, source);
    }
    malloc_trim(0);
    for (auto _ : state) {
        const qint64 before = heapInUse();
        auto list = std::make_unique<TListView>();
        list->resize(253, 134);
        list->show();
        ReadListFile(path, *list);
        QCoreApplication::processEvents();
        const qint64 after = heapInUse();
        state.counters["heap_per_row"] = double(after - before - texts) / kRows;
        state.counters["heap_MB"] = double(after - before) / 1e6;
        state.PauseTiming();
        list.reset();
        malloc_trim(0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadListFileMemory1M)->Unit(benchmark::kMillisecond)->Iterations(1);

// A file over the 512 MiB limit (sparse, so it costs no disk) is refused.
void BM_ReadOversizedListFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.tvx"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(600LL * 1024 * 1024)) {
            state.SkipWithError("cannot make the sparse file");
            return;
        }
    }
    TListView list;
    for (auto _ : state) {
        try {
            ReadListFile(path, list);
            state.SkipWithError("a file over the limit was read");
        } catch (const std::exception&) {
        }
    }
}
BENCHMARK(BM_ReadOversizedListFile)->Unit(benchmark::kMicrosecond);

// A settings file of 16 MB: an empty line, "x" lines, one line with no end; read as the
// window's creation does. "heap_MB" is what the document holds.
void BM_ReadHostileSettingsFile(benchmark::State& state) {
    constexpr qsizetype kSize = 16 * 1024 * 1024 - 64;
    QByteArray bytes;
    switch (state.range(0)) {
    case 0:
        bytes = QByteArray(kSize, '\n');
        break;
    case 1:
        for (bytes.reserve(kSize); bytes.size() < kSize;) {
            bytes += "x\n";
        }
        break;
    default:
        bytes = "[Option]\r\nLastDir=" + QByteArray(kSize, 'd');
        break;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tovix.ini"));
    writeBytes(path, bytes + "\n[Option]\nVolume=5\n");
    for (auto _ : state) {
        const qint64 before = heapInUse();
        const IniDocument ini = IniDocument::parse(*ReadWholeFile(path, settings::kMaxFileSize));
        state.counters["heap_MB"] = double(heapInUse() - before) / 1e6;
        benchmark::DoNotOptimize(ini.readInteger("Option", "Volume", 3));
        benchmark::DoNotOptimize(ini.readString("Option", "LastDir"));
    }
}
BENCHMARK(BM_ReadHostileSettingsFile)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

const QByteArray kSettings = "[Option]\r\nVolume=3\r\nLastDir=/home/someone/Music/Some Artist\r\n"
                             "Colour=clMoneyGreen\r\nFontCol=clWindowText\r\nLoadLast=1\r\n";

void BM_ReadSettingsFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tovix.ini"));
    WriteWholeFile(path, kSettings);
    for (auto _ : state) {
        const IniDocument ini = IniDocument::parse(*ReadWholeFile(path, settings::kMaxFileSize));
        settings::Values values;
        settings::ReadValues(ini, values);
        benchmark::DoNotOptimize(values);
    }
}
BENCHMARK(BM_ReadSettingsFile)->Unit(benchmark::kMicrosecond);

void BM_WriteSettingsFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tovix.ini"));
    WriteWholeFile(path, kSettings);
    settings::Values changed;
    changed.volume = 7;
    changed.lastDir = "/home/someone/Music";
    changed.colour = 0x00FF8000;
    changed.loadLast = false;
    for (auto _ : state) {
        IniDocument ini = IniDocument::parse(*ReadWholeFile(path, settings::kMaxFileSize));
        settings::WriteValues(ini, changed);
        WriteWholeFile(path, ini.toBytes());
    }
}
BENCHMARK(BM_WriteSettingsFile)->Unit(benchmark::kMicrosecond);

} // namespace
