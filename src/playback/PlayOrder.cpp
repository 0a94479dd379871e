/*
 * Pure rules behind the play modes. The mode comes from the button caption; that mode, the
 * selected row and the row count decide which row Play, Next, Prev or the end-of-track tick uses.
 * Nothing here keeps state, and only RandomRow touches the Clock, re-seeding it before each pick.
 */
#include "playback/PlayOrder.h"

#include "platform/Clock.h"

#include <algorithm>

PlayMode PlayModeOf(const QString& caption) {
    if (caption == QLatin1String("N")) {
        return PlayMode::Normal;
    }
    if (caption == QLatin1String("L")) {
        return PlayMode::Loop;
    }
    if (caption == QLatin1String("R")) {
        return PlayMode::Random;
    }
    // Any other caption, the empty one included, is Other, which ChoosePlayEntry maps to Nothing
    // and HintedRow to -1.
    return PlayMode::Other;
}

PlayEntry ChoosePlayEntry(PlayMode mode, int selected) {
    switch (mode) {
    case PlayMode::Normal:
    case PlayMode::Loop:
        return selected >= 0 ? PlayEntry::Selected : PlayEntry::FirstRow;
    case PlayMode::Random:
        return PlayEntry::RandomRow;
    case PlayMode::Other:
        break;
    }
    return PlayEntry::Nothing;
}

StepTarget NeighbourRow(int selected, int count, int delta) {
    if (selected < 0) {
        return {StepTarget::Kind::NoSelection};
    }
    const int row = selected + delta;
    // Example: count 5, selected 4, delta +1 gives row 5, past the end, so None; there is no wrap
    // to row 0.
    if (row < 0 || row >= count) {
        return {StepTarget::Kind::None};
    }
    return {StepTarget::Kind::Row, row};
}

int FollowingRow(int currentIndex, int count) {
    // Example: currentIndex 3 with count 4 gives 4 >= 4, so -1: the last row has no following row.
    if (currentIndex < 0 || currentIndex + 1 >= count) {
        return -1;
    }
    return currentIndex + 1;
}

int HintedRow(PlayMode mode, bool stoppedByUser, int currentIndex, int count) {
    const int following = stoppedByUser ? -1 : FollowingRow(currentIndex, count);
    switch (mode) {
    case PlayMode::Normal:
        return following;
    case PlayMode::Loop:
        // The tick's stopped handling clears the selection and runs Play: row 0.
        return following >= 0 ? following : (count > 0 ? 0 : -1);
    case PlayMode::Random:
    case PlayMode::Other:
        break;
    }
    return -1;
}

int RandomRow(Clock& clock, int count) {
    clock.randomize();
    // The clamp keeps the pick within 0..count-1 whatever random returns; with count 0 the range
    // collapses to 0.
    return std::clamp(clock.random(count), 0, std::max(count - 1, 0));
}

RandomChoice RandomModeRow(RandomCommand command, bool randomPending, int selected, int count,
                           Clock& clock) {
    switch (command) {
    case RandomCommand::Play:
        // A pending selection that has gone meanwhile falls through to a fresh pick.
        if (randomPending && selected >= 0) {
            return {{StepTarget::Kind::Row, selected}};
        }
        break;
    case RandomCommand::Prev:
        return {NeighbourRow(selected, count, -1)};
    case RandomCommand::Next:
        break;
    }
    // Next, and Play without a still-selected pending row, reach here; picked is set so the caller
    // selects this row alone before starting it.
    return {{StepTarget::Kind::Row, RandomRow(clock, count)}, true};
}
