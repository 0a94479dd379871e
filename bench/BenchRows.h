#pragma once
// The rows the playlist benchmarks measure: "Track number <i>.mp3" in one album folder, a path
// of about 60 bytes, as a list made by adding tracks holds them.
#include "support/TrackRow.h"

#include <vector>

inline PlaylistEntry NumberedTrackRow(int i) {
    return TrackRow(QByteArray("/home/someone/Music/Some Artist/Some Album/Track number ") +
                    QByteArray::number(i) + ".mp3");
}

inline std::vector<PlaylistEntry> NumberedTrackRows(int count) {
    std::vector<PlaylistEntry> rows;
    rows.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        rows.push_back(NumberedTrackRow(i));
    }
    return rows;
}
