// Playlist files on disk: the codec of ListFileCodec.h applied to the list control and to files.
#include "playlist/ListFile.h"

#include "framework/BusyCursor.h"
#include "framework/FileLog.h"
#include "framework/WholeFile.h"
#include "playlist/TListView.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {
// Far above any list the program writes (100,000 rows take about 9 MB); a larger file is
// not a playlist and is not loaded into memory.
constexpr qint64 kMaxListFileSize = 512 * 1024 * 1024;

// A stored place or size beyond any screen is brought within reach.
int clampPosition(int value) {
    return std::clamp(value, -32768, 32767);
}
int clampSize(int value) {
    return std::clamp(value, 0, 32767);
}

// What the file stores of the list besides its rows: its current place, colours and columns
// (with the widths they have on screen).
ListFileLook lookOfList(const TListView& list) {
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

// Applies what a read met to the list; what it did not meet stays as it is.
void applyListFileRead(ListFileRead read, TListView& list) {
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

} // namespace

void WriteListFile(const QString& fileName, const TListView& list) {
    const QByteArray bytes = EncodeListFile(lookOfList(list), list.Rows());
    QString error;
    if (!WriteWholeFile(fileName, bytes, &error)) {
        qCDebug(lcFiles).noquote() << "playlist not saved:" << error;
        throw EListFileError(error);
    }
}

void ReadListFile(const QString& fileName, TListView& list) {
    ReadListFile(QFile::encodeName(fileName), list);
}

void ReadListFile(const QByteArray& fileName, TListView& list) {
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
    applyListFileRead(std::move(read), list);
    if (!error.isEmpty()) {
        qCDebug(lcFiles).noquote()
            << "playlist" << QFile::decodeName(fileName) << "read up to the damage:" << error;
        throw EListFileError(error);
    }
}
