// Adding tracks to the list: one path (FileToListView), one folder (ParseDir), the "&File"
// dialog and "Select Directory". Paths are handled as the bytes the file system gives, so a
// name in any encoding reaches the row unchanged. The process's current directory is read,
// never changed.
#include "framework/BusyCursor.h"
#include "main_window/Unit1.h"
#include "notices/Balloon.h"
#include "playlist/FolderScan.h"
#include "playlist/ListFile.h"
#include "playlist/PathRules.h"
#include "playlist/TListView.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kMediaFileFilter =
    QStringLiteral("Media Files|*.mp3;*.wav;*.wma;*.mid|mp3 (*.mp3)|*.mp3|wav (*.wav)|*.wav|"
                   "wma (*.wma)|*.wma|MIDI (*.mid)|*.mid|Any|*.*");

// A new row for a track: its file name as the caption, the path as the one sub-item.
PlaylistEntry NewRow(const QByteArray& path) {
    PlaylistEntry row;
    row.caption = FileNamePart(path);
    row.subItems = {path};
    row.subItemImages = {std::int16_t(-1)};
    return row;
}

// While a folder scan runs, the folder its files lie in is resolved once for all of them.
struct ScanFolder {
    QByteArray folder;
    std::optional<QByteArray> resolved;
};
ScanFolder* currentScan = nullptr;

std::optional<QByteArray> Resolved(const QByteArray& folder) {
    if (currentScan == nullptr) {
        return ResolvedFolder(folder);
    }
    if (currentScan->folder != folder) {
        currentScan->folder = folder;
        currentScan->resolved = ResolvedFolder(folder);
    }
    return currentScan->resolved;
}

// The absolute path of the file `path` names: its folder as the system resolves it (relative
// to the current directory, symbolic links followed), then its file name. When the folder is
// not there, the path is made absolute by its text alone, so that the row still names the
// file that was asked for (and fails as "not found" when played).
QByteArray AbsoluteMediaPath(const QByteArray& path) {
    const QByteArray folder = FolderPart(path);
    if (!folder.isEmpty()) {
        if (const std::optional<QByteArray> resolved = Resolved(folder)) {
            return JoinPath(*resolved, FileNamePart(path));
        }
    }
    return CleanAbsolutePath(path, CurrentDirectory());
}

} // namespace

void TForm1::FileToListView(const QString& path) {
    FileToListView(QFile::encodeName(path));
}

void TForm1::FileToListView(const QByteArray& path) {
    switch (ActionForPath(path)) {
    case PathAction::ReadPlaylist:
        try {
            ReadListFile(path, *ListView1);
        } catch (const std::exception&) {
            platform_.dialogs->showMessage(this, QStringLiteral("Error loading list"));
        }
        return;
    case PathAction::AddRow:
        ListView1->Append(NewRow(AbsoluteMediaPath(path)));
        return;
    case PathAction::Refuse:
        ShowNotice(ListView1, blnTop, blnRight,
                   QStringLiteral("File format is not supported.\r\n"
                                  "Supported file format : *.mp3 , *.wma , *.wav , *.mid"));
        return;
    }
}

void TForm1::ParseDir(const QByteArray& folder) {
    const BusyCursor busy;
    QList<QByteArray> files;
    const QByteArray prefix = folder + '/';
    for (const char* extension : kMediaExtensions) {
        AddMatchingFiles(files, prefix, QByteArray("*.") + extension);
    }
    ScanFolder scan;
    ScanFolder* const outer = currentScan;
    currentScan = &scan;
    try {
        for (const QByteArray& file : files) {
            FileToListView(file);
        }
    } catch (...) {
        currentScan = outer;
        throw;
    }
    currentScan = outer;
}

void TForm1::BitBtn1Click() {
    OpenDialog1.title = QStringLiteral("Open");
    OpenDialog1.filter = kMediaFileFilter;
    OpenDialog1.directory = LastDir;
    OpenDialog1.defaultExtension.clear();
    const QStringList chosen = platform_.dialogs->openFiles(this, OpenDialog1);
    if (chosen.isEmpty()) {
        return;
    }
    const QFileInfo first(chosen.first());
    LastDir = first.absolutePath();
    OpenDialog1.fileName = first.fileName();
    // Rows exactly as the dialog gives the files: no extension test, no path rebuilt.
    std::vector<PlaylistEntry> rows;
    rows.reserve(std::size_t(chosen.size()));
    for (const QString& file : chosen) {
        rows.push_back(NewRow(QFile::encodeName(file)));
    }
    ListView1->AppendRows(std::move(rows));
}

void TForm1::OpenFile1Click() {
    BitBtn1Click();
}

void TForm1::SelectDirectory1Click() {
    QString folder;
    if (BrowseForFolder(QStringLiteral("Select folder having media files."), QString(), folder)) {
        ParseDir(QFile::encodeName(folder));
    }
}

// Our folder dialog cannot be limited to a part of the file system: a non-empty `root` is
// where it opens when no folder is given.
bool TForm1::BrowseForFolder(const QString& caption, const QString& root, QString& folder) {
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        folder.clear();
    }
    const QString start = folder.isEmpty() ? root : folder;
    const QString chosen = platform_.dialogs->chooseDirectory(this, caption, start);
    if (chosen.isEmpty()) {
        return false;
    }
    folder = chosen;
    return true;
}
