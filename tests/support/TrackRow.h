#pragma once
// A list row as adding a track makes one: a caption, the track's path as the one sub-item and
// that sub-item's image index -1. Header-only, so the benchmarks use it too.
#include "playlist/PlaylistEntry.h"

#include <QByteArray>
#include <utility>

inline PlaylistEntry TrackRow(QByteArray caption, QByteArray path) {
    PlaylistEntry row;
    row.caption = std::move(caption);
    row.subItems = {std::move(path)};
    row.subItemImages = {-1};
    return row;
}

// Captioned with the path's file-name part.
inline PlaylistEntry TrackRow(const QByteArray& path) {
    return TrackRow(path.mid(path.lastIndexOf('/') + 1), path);
}
