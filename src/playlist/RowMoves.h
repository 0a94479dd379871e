#pragma once
// How the rows change when selected rows are dragged inside the list and dropped: pure
// functions on row positions and rows, no window.
#include "playlist/PlaylistEntry.h"

#include <vector>

// The order of the rows after the selected rows are dropped on row `target` (-1: below the
// last row). `selected` has one flag per row. Returns, for each new position, the old position
// of the row that stands there.
//
// The selected rows leave their places and stand together, in their old top-to-bottom order,
// just above the target row, or at the end of the list when there is no target. A target that
// is itself selected moves with the others; the group then stands where the target stood,
// that is just above the first unselected row below it (or at the end when there is none).
std::vector<int> DropOrder(const std::vector<bool>& selected, int target);

// The row that a move makes of `row`: a copy of its caption, sub-item texts, indexes and data
// value, whose sub-items' image indexes start again at -1.
PlaylistEntry CopiedForMove(const PlaylistEntry& row);
