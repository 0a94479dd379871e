/*
 * Computes the row order after a drop of selected rows, and the copy that a moved row becomes.
 */
#include "playlist/RowMoves.h"

std::vector<int> DropOrder(const std::vector<bool>& selected, int target) {
    const int count = int(selected.size());
    // Where the group goes: above the first unselected row at or below the target.
    int place = (target < 0 || target >= count) ? count : target;
    // For flags {no, yes, no, yes, no} and target 1, row 1 is selected, so place becomes 2, giving
    // [0] + [1, 3] + [2, 4] = {0, 1, 3, 2, 4}.
    while (place < count && selected[std::size_t(place)]) {
        ++place;
    }
    std::vector<int> order;
    order.reserve(selected.size());
    for (int i = 0; i < place; ++i) {
        if (!selected[std::size_t(i)]) {
            order.push_back(i);
        }
    }
    for (int i = 0; i < count; ++i) {
        if (selected[std::size_t(i)]) {
            order.push_back(i);
        }
    }
    for (int i = place; i < count; ++i) {
        if (!selected[std::size_t(i)]) {
            order.push_back(i);
        }
    }
    return order;
}

PlaylistEntry CopiedForMove(const PlaylistEntry& row) {
    PlaylistEntry copy = row;
    copy.subItemImages = QList<std::int16_t>(row.subItems.size(), std::int16_t(-1));
    return copy;
}
