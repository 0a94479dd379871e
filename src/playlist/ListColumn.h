#pragma once
// One column of the playlist control: its header caption (bytes, shown as UTF-8) and width
// in pixels. 50 is the width a new column starts with.
#include <QByteArray>

struct ListColumn {
    QByteArray caption;
    int width = 50;

    friend bool operator==(const ListColumn&, const ListColumn&) = default;
};
