#pragma once
// One row of the playlist (ListView1). Texts are kept as the bytes the file system gives
// (UTF-8 on Linux) and written to files unchanged; only display decodes them.
#include <QByteArray>
#include <QList>
#include <cstdint>

struct PlaylistEntry {
    QByteArray caption;         // the file-name part of the path
    QList<QByteArray> subItems; // subItems[0] is the track's full path
    std::int32_t imageIndex = 0;
    std::int32_t stateIndex = -1;
    std::int32_t overlayIndex = -1;
    std::int32_t data = 0;
    QList<std::int16_t> subItemImages; // one per sub-item

    // The full path, or an empty array for a row without one.
    QByteArray path() const { return subItems.isEmpty() ? QByteArray() : subItems.first(); }

    friend bool operator==(const PlaylistEntry&, const PlaylistEntry&) = default;
};
