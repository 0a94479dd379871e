// Playlist files on disk, and the two menu commands "Save Playlist" and "Open Playlist".
// Neither command touches playback: a playing track goes on and CurrentIndex stays.
#include "playlist/ListFile.h"

#include "framework/BusyCursor.h"
#include "framework/FileLog.h"
#include "framework/WholeFile.h"
#include "main_window/Unit1.h"
#include "platform/Dialogs.h"
#include "playlist/TListView.h"

#include <QFileInfo>
#include <algorithm>

namespace {
// Far above any list the program writes (100,000 rows take about 9 MB); a larger file is
// not a playlist and is not loaded into memory.
constexpr qint64 kMaxListFileSize = 512 * 1024 * 1024;

const QString kPlaylistFilter = QStringLiteral("Playlist (*.tvx)|*.tvx");

// A stored place or size beyond any screen is brought within reach.
int clampPosition(int value) {
    return std::clamp(value, -32768, 32767);
}
int clampSize(int value) {
    return std::clamp(value, 0, 32767);
}
// A playlist file keeps at most 255 bytes of each path; the user hears of it when saving.
QString RowsCutNotice(int rows) {
    return rows == 1 ? QStringLiteral("The playlist was saved, but 1 row has a path longer than "
                                      "255 bytes: the file keeps only its first 255 bytes.")
                     : QStringLiteral("The playlist was saved, but %1 rows have paths longer "
                                      "than 255 bytes: the file keeps only their first 255 "
                                      "bytes.")
                           .arg(rows);
}
} // namespace

ListFileLook LookOfList(const TListView& list) {
    ListFileLook look;
    look.left = list.x();
    look.top = list.y();
    look.width = list.width();
    look.height = list.height();
    look.color = list.Color();
    look.fontColor = list.FontColor();
    look.columns = list.StoredColumns();
    return look;
}

void ApplyListFileRead(ListFileRead read, TListView& list) {
    if (read.left || read.top || read.width || read.height) {
        list.setGeometry(clampPosition(read.left.value_or(list.x())),
                         clampPosition(read.top.value_or(list.y())),
                         clampSize(read.width.value_or(list.width())),
                         clampSize(read.height.value_or(list.height())));
    }
    if (read.color) {
        list.SetColor(*read.color);
    }
    if (read.fontColor) {
        list.SetFontColor(*read.fontColor);
    }
    if (read.columns) {
        list.SetColumns(std::move(*read.columns));
    }
    if (read.rows) {
        list.ReplaceRows(std::move(*read.rows));
    }
}

void WriteListFile(const QString& fileName, const TListView& list) {
    const QByteArray bytes = EncodeListFile(LookOfList(list), list.Rows());
    QString error;
    if (!WriteWholeFile(fileName, bytes, &error)) {
        qCDebug(lcFiles).noquote() << "playlist not saved:" << error;
        throw EListFileError(error);
    }
}

void ReadListFile(const QString& fileName, TListView& list) {
    const BusyCursor busy; // a long list takes a while
    QString error;
    const std::optional<QByteArray> bytes = ReadWholeFile(fileName, kMaxListFileSize, &error);
    if (!bytes) {
        qCDebug(lcFiles).noquote() << "playlist not read:" << error;
        throw EListFileError(error);
    }
    ListFileRead read = DecodeListFile(*bytes);
    error = read.error;
    // Each property is a setter of its own, so applying what was read before the damage
    // leaves the list just as applying it property by property would have.
    ApplyListFileRead(std::move(read), list);
    if (!error.isEmpty()) {
        qCDebug(lcFiles).noquote() << "playlist" << fileName << "read up to the damage:" << error;
        throw EListFileError(error);
    }
}

void TForm1::SavePlaylistToFile1Click() {
    Dialogs::FileDialogRequest request;
    request.directory = LastDir;
    request.filter = kPlaylistFilter;
    request.defaultExtension = QStringLiteral("tvx");
    const QString chosen = platform_.dialogs->saveFile(this, request);
    if (chosen.isEmpty()) {
        return;
    }
    LastDir = QFileInfo(chosen).absolutePath();
    try {
        WriteListFile(chosen, *ListView1);
    } catch (const std::exception&) {
        platform_.dialogs->showMessage(this, QStringLiteral("Error saving list"));
        return;
    }
    if (const int cut = CountRowsCutByEncoding(ListView1->Rows()); cut > 0) {
        platform_.dialogs->showMessage(this, RowsCutNotice(cut));
    }
}

void TForm1::LoadPlaylistFromFile1Click() {
    Dialogs::FileDialogRequest request;
    request.directory = LastDir;
    request.filter = kPlaylistFilter;
    const QString chosen = platform_.dialogs->openFile(this, request);
    if (chosen.isEmpty()) {
        return;
    }
    LastDir = QFileInfo(chosen).absolutePath();
    try {
        ReadListFile(chosen, *ListView1);
    } catch (const std::exception&) {
        platform_.dialogs->showMessage(this, QStringLiteral("Error loading list"));
    }
}
