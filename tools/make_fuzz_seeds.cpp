// Writes the seed files of the settings and playlist fuzzers with the program's own writers:
// settings files as the window writes them (IniDocument + settings::WriteValues, also over a
// hand-edited file that keeps its other lines), and playlist files as Save Playlist writes them
// (EncodeListFile), from an empty list to rows that only other programs' files hold.
//   make_fuzz_seeds <folder for fuzz_ini_file> <folder for fuzz_list_file>
#include "framework/Colour.h"
#include "framework/IniFile.h"
#include "playlist/ListFileCodec.h"
#include "settings/Settings.h"

#include <QFile>
#include <cstdio>

namespace {

bool write(const QString& folder, const char* name, const QByteArray& bytes) {
    QFile file(folder + QLatin1Char('/') + QLatin1String(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    std::printf("%s/%s (%lld bytes)\n", qPrintable(folder), name,
                static_cast<long long>(bytes.size()));
    return true;
}

QByteArray settingsFile(const settings::Values& values, QByteArrayView startFrom = {}) {
    IniDocument ini = IniDocument::parse(startFrom);
    settings::WriteValues(ini, values);
    return ini.toBytes();
}

PlaylistEntry trackRow(const QByteArray& path) {
    PlaylistEntry row;
    row.caption = path.mid(path.lastIndexOf('/') + 1);
    row.subItems = {path};
    row.subItemImages = {-1};
    return row;
}

bool writeSettingsSeeds(const QString& folder) {
    settings::Values changed;
    changed.volume = 20;
    changed.lastDir = QByteArrayLiteral("/home/user/Music/\xc3\xa9t\xc3\xa9 2024");
    changed.colour = colours::clNavy;
    changed.fontColour = Colour{0x00FF8000};
    changed.loadLast = false;
    // A file the user edited: comments, another section and keys in another case, which a
    // write keeps.
    const QByteArray edited = QByteArrayLiteral("; my settings\r\n[other]\r\nx=1\r\n\r\n"
                                                "[ OPTION ]\r\n volume = \"7\" \r\nextra=yes\r\n");
    return write(folder, "defaults.ini", settingsFile(settings::Values())) &&
           write(folder, "changed.ini", settingsFile(changed)) &&
           write(folder, "edited.ini", settingsFile(changed, edited));
}

bool writeListSeeds(const QString& folder) {
    const ListFileLook look;
    PlaylistRows tracks;
    for (const char* path : {"/home/user/Music/01 Intro.mp3", "/home/user/Music/song.wav",
                             "/media/usb/d\xc3\xa9j\xc3\xa0 vu.mid", "/tmp/voice.wma"})
        tracks.push_back(trackRow(QByteArray(path)));

    ListFileLook coloured;
    coloured.color = colours::clBlack;
    coloured.fontColor = colours::clWhite;
    coloured.columns = {{QByteArrayLiteral("Name"), 200},
                        {QByteArrayLiteral("Fullpath"), 120},
                        {QByteArrayLiteral("Length"), 60}};

    // Rows as another program's files hold them: no sub-item, several, images and data.
    PlaylistRows others;
    PlaylistEntry bare;
    bare.caption = QByteArrayLiteral("caption only");
    others.push_back(bare);
    PlaylistEntry rich = trackRow(QByteArrayLiteral("/music/a.mp3"));
    rich.subItems.append(QByteArrayLiteral("03:25"));
    rich.subItemImages = {2, 5};
    rich.imageIndex = 7;
    rich.stateIndex = 1;
    rich.overlayIndex = 2;
    rich.data = 12345;
    others.push_back(rich);
    // A path longer than a playlist file keeps: stored as its first 255 bytes.
    others.push_back(trackRow(QByteArray("/long/") + QByteArray(300, 'x') + ".mp3"));

    return write(folder, "empty_list.tvx", EncodeListFile(look, PlaylistRows())) &&
           write(folder, "tracks.tvx", EncodeListFile(look, tracks)) &&
           write(folder, "coloured_columns.tvx", EncodeListFile(coloured, tracks)) &&
           write(folder, "other_programs_rows.tvx", EncodeListFile(look, others));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <ini seeds folder> <list seeds folder>\n", argv[0]);
        return 2;
    }
    const bool ok = writeSettingsSeeds(QString::fromLocal8Bit(argv[1])) &&
                    writeListSeeds(QString::fromLocal8Bit(argv[2]));
    return ok ? 0 : 1;
}
