// Playlist files and the settings file: encoding and decoding in memory, and the whole round
// through a file on disk and the list control. Targets: a playlist of 100,000 rows (paths of
// about 60 bytes) written and read within 50 ms each; the settings file under 1 ms.
#include "framework/IniFile.h"
#include "framework/WholeFile.h"
#include "playlist/ListFile.h"
#include "playlist/ListFileCodec.h"
#include "playlist/TListView.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

std::vector<PlaylistEntry> manyRows(int count) {
    std::vector<PlaylistEntry> rows;
    rows.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        PlaylistEntry row;
        row.caption = QByteArray("Track number ") + QByteArray::number(i) + ".mp3";
        row.subItems = {QByteArray("/home/someone/Music/Some Artist/Some Album/") + row.caption};
        row.subItemImages = {-1};
        rows.push_back(std::move(row));
    }
    return rows;
}

const std::vector<PlaylistEntry>& rows100k() {
    static const std::vector<PlaylistEntry> rows = manyRows(100'000);
    return rows;
}

void BM_EncodeListFile(benchmark::State& state) {
    const auto& rows = rows100k();
    for (auto _ : state) {
        benchmark::DoNotOptimize(EncodeListFile(ListFileLook{}, rows));
    }
    state.SetBytesProcessed(state.iterations() * EncodeListFile({}, rows).size());
}
BENCHMARK(BM_EncodeListFile)->Unit(benchmark::kMillisecond);

void BM_DecodeListFile(benchmark::State& state) {
    const QByteArray bytes = EncodeListFile(ListFileLook{}, rows100k());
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

const QByteArray kSettings = "[Option]\r\nVolume=3\r\nLastDir=/home/someone/Music/Some Artist\r\n"
                             "Colour=clMoneyGreen\r\nFontCol=clWindowText\r\nLoadLast=1\r\n";

void BM_ReadSettingsFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tovix.ini"));
    WriteWholeFile(path, kSettings);
    for (auto _ : state) {
        const IniDocument ini = IniDocument::parse(*ReadWholeFile(path, 1 << 20));
        benchmark::DoNotOptimize(ini.readInteger("Option", "Volume", 3));
        benchmark::DoNotOptimize(ini.readString("Option", "LastDir"));
        benchmark::DoNotOptimize(TextToColour(*ini.readString("Option", "Colour")));
        benchmark::DoNotOptimize(TextToColour(*ini.readString("Option", "FontCol")));
        benchmark::DoNotOptimize(ini.readBool("Option", "LoadLast", true));
    }
}
BENCHMARK(BM_ReadSettingsFile)->Unit(benchmark::kMicrosecond);

void BM_WriteSettingsFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tovix.ini"));
    WriteWholeFile(path, kSettings);
    for (auto _ : state) {
        IniDocument ini = IniDocument::parse(*ReadWholeFile(path, 1 << 20));
        ini.writeInteger("Option", "Volume", 7);
        ini.writeString("Option", "LastDir", "/home/someone/Music");
        ini.writeString("Option", "Colour", ColourToText(0x00FF8000));
        ini.writeString("Option", "FontCol", ColourToText(colours::clWindowText));
        ini.writeBool("Option", "LoadLast", false);
        WriteWholeFile(path, ini.toBytes());
    }
}
BENCHMARK(BM_WriteSettingsFile)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv); // the list control is a widget
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
