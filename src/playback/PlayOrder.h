#pragma once
// The play modes' rules, pure: which row Play starts, where Next and Prev go, which row the
// tick starts when a track has ended, and the random pick. The main window applies them
// (TransportHandlers.cpp, PlayModeHandlers.cpp, PlaybackTickHandlers.cpp); they touch no window and
// no device.
#include <QString>

class Clock;

// The play mode is the caption of the mode button: "N", "L" or "R".
enum class PlayMode { Normal, Loop, Random, Other };
PlayMode PlayModeOf(const QString& caption);

// What Play starts once the device is neither playing nor paused.
enum class PlayEntry {
    Selected,   // the selected row
    FirstRow,   // row 0, after focus-selecting it
    RandomPick, // a random row, after clearing the selection
    Nothing,    // an unknown mode caption
};
// `selected` is the first selected row, -1 when none. In Random mode a pending Next/Prev
// selection is played; when that selection has gone meanwhile, Play makes its own pick.
PlayEntry ChoosePlayEntry(PlayMode mode, bool randomPending, int selected);

// Next (+1) and Prev (-1) through the list in list order, without wrapping around.
struct StepTarget {
    enum class Kind {
        NoSelection, // no row is selected: the "No track is selected." notice
        None,        // already at the end in that direction: nothing happens
        Row,         // move to `row`
    };
    Kind kind;
    int row = -1;
};
StepTarget NeighbourRow(int selected, int count, int delta);

// The row the tick starts after the track of `currentIndex` ended in Normal or Loop mode, or
// -1 when there is none (nothing was started yet, or it was the last row).
int FollowingRow(int currentIndex, int count);

// The row the tick will start when the playing track of `currentIndex` ends by itself, or -1
// when it starts none or cannot know it yet: in Normal mode the following row (none while
// `stoppedByUser`); in Loop mode the following row, else row 0 (what Play starts with no row
// selected); in Random mode none, as the pick is made at the end.
int HintedRow(PlayMode mode, bool stoppedByUser, int currentIndex, int count);

// A uniform pick over `count` rows (count > 0), the generator re-seeded from the clock first.
// Never outside 0..count-1.
int RandomRow(Clock& clock, int count);
