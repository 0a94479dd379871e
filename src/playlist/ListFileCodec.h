#pragma once
// The playlist file (".tvx", and the session file "loadlast.tvx"): the list control written
// out whole as one object of a tagged binary object stream behind a small resource header.
// Pure codec: bytes in, a description of the list out, and back; no file or window access.
//
// Layout, all numbers little-endian; a "short text" is a length byte and that many bytes:
//   resource header  0xFF, type 10 (16-bit), "TLISTVIEW" and a 0 byte, flags 0x1030 (16-bit),
//                    data size (32-bit, the bytes after the header)
//   object stream    "TPF0", short text "TListView", short text "ListView1", property
//                    entries (short-text name, then a tagged value), tag 0, tag 0
// The property entries, their order and the rows block are written in EncodeListFile; the
// reader accepts them in any order and every tag a value of its kind may come in.
#include "framework/Colour.h"
#include "playlist/ListColumn.h"
#include "playlist/PlaylistEntry.h"
#include "playlist/PlaylistRows.h"
#include "settings/Settings.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

// What a playlist file stores of the list besides its rows. The defaults are the program's
// own list as laid out in the main window.
struct ListFileLook {
    int left = 21;
    int top = 11;
    int width = 253;
    int height = 134;
    Colour color = settings::Values{}.colour; // no "Color" entry is written for clWindow
    Colour fontColor = settings::Values{}.fontColour;
    int fontHeight = -12;
    QList<ListColumn> columns = {{QByteArrayLiteral("Name"), 253},
                                 {QByteArrayLiteral("Fullpath"), 0}};
};

// The most columns the list keeps. A file's "Columns" items beyond them are read (so a damaged
// one still stops the read) and dropped, so a file that claims a million columns costs no
// more than its reading.
inline constexpr qsizetype kMaxListColumns = 256;

// The whole file for this look and these rows. Captions and sub-items longer than 255 bytes
// are stored as their first 255 bytes; a row's missing sub-item image indexes are stored as
// -1. Throws Exception when the rows do not fit the format's 32-bit sizes.
QByteArray EncodeListFile(const ListFileLook& look, const PlaylistRows& rows);

// How many of `rows` EncodeListFile stores cut: rows whose caption or a sub-item is longer
// than 255 bytes.
int CountRowsCutByEncoding(const PlaylistRows& rows);

// What reading a file gives, property by property, as far as the reading got. A property that
// was not met (or not before the failure) is empty and leaves the list's own setting alone.
// Reading never rolls back: when `error` is set, everything met before the failing point is
// still here, to be applied (for instance the rows of a complete "Items.Data" entry when a
// later property is damaged).
struct ListFileRead {
    std::optional<int> left;
    std::optional<int> top;
    std::optional<int> width;
    std::optional<int> height;
    std::optional<Colour> color;
    std::optional<Colour> fontColor;
    // Set by a "Columns" collection with at least one item: the columns it made (an item
    // starts as an empty caption of width 50, then its entries set it), the first
    // kMaxListColumns of them.
    std::optional<QList<ListColumn>> columns;
    // Set as soon as an "Items.Data" block is met (the list's rows are removed), then
    // holding every complete row record read from it, in order.
    std::optional<PlaylistRows> rows;

    QString error;              // empty when the whole file was read
    qsizetype errorOffset = -1; // the file offset where reading stopped

    bool ok() const { return error.isEmpty(); }
};

// Reads a whole file. Every length and count is checked against the bytes that remain
// before it is used: a damaged, truncated or hostile file stops the read at that point with
// `error` set, and nothing outside `bytes` is ever read.
ListFileRead DecodeListFile(QByteArrayView bytes);
