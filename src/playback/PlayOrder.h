#pragma once
// The play modes' rules, pure: which row Play starts, where Next and Prev go, which row the
// tick starts when a track has ended, and which row plays next in Random mode. The main window
// applies them (TransportHandlers.cpp, PlayModeHandlers.cpp, PlaybackTickHandlers.cpp); they touch
// no window and no device.
#include <QString>

class Clock;

// The play mode is the caption of the mode button: "N", "L" or "R".
enum class PlayMode { Normal, Loop, Random, Other };
PlayMode PlayModeOf(const QString& caption);

// What Play starts once the device is neither playing nor paused.
enum class PlayEntry {
    Selected,  // the selected row
    FirstRow,  // row 0, after focus-selecting it
    RandomRow, // the row RandomModeRow chooses for Play
    Nothing,   // an unknown mode caption
};
// `selected` is the first selected row, -1 when none.
PlayEntry ChoosePlayEntry(PlayMode mode, int selected);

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
// -1 when there is none (nothing was started yet, or it was the last row). In Random mode the
// tick runs Play instead (RandomModeRow).
int FollowingRow(int currentIndex, int count);

// The row the tick will start when the playing track of `currentIndex` ends by itself, or -1
// when it starts none or cannot know it yet: in Normal mode the following row (none while
// `stoppedByUser`); in Loop mode the following row, else row 0 (what Play starts with no row
// selected); in Random mode none, as the pick is made at the end.
int HintedRow(PlayMode mode, bool stoppedByUser, int currentIndex, int count);

// A uniform pick over `count` rows (count > 0), the generator re-seeded from the clock first.
// Never outside 0..count-1.
int RandomRow(Clock& clock, int count);

// The commands that choose a row in Random mode.
enum class RandomCommand {
    Play, // Play while the device neither plays nor is paused; a double-click on a row and the
          // tick after a track ended by itself run it too
    Next,
    Prev,
};

// Which row plays next in Random mode, the one place that decides it: a fresh random pick
// (RandomRow), except
// - for Play while `randomPending` (a Next or Prev selected a row without starting it) and a
//   row is still selected: the selected row (`selected`, the first selected one, -1 when none);
// - for Prev: the row above the selected one, in list order, as in the other modes
//   (NeighbourRow: no row selected, or none above, is no row).
// `picked` tells a fresh pick: the handler selects it alone, with the focus, before it starts.
// Next and Prev start their row when a track plays or is paused; otherwise they only select it
// and set RandomPending, and the following Play starts it. `count` > 0.
struct RandomChoice {
    StepTarget target;
    bool picked = false;
};
RandomChoice RandomModeRow(RandomCommand command, bool randomPending, int selected, int count,
                           Clock& clock);
