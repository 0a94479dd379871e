// The play modes' rules: the entry Play starts, Next and Prev, the row after a track, the
// random pick.
#include "FakeClock.h"
#include "playback/PlayOrder.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(PlayOrder, ModeComesFromTheButtonCaption) {
    EXPECT_EQ(PlayModeOf(QStringLiteral("N")), PlayMode::Normal);
    EXPECT_EQ(PlayModeOf(QStringLiteral("L")), PlayMode::Loop);
    EXPECT_EQ(PlayModeOf(QStringLiteral("R")), PlayMode::Random);
    EXPECT_EQ(PlayModeOf(QStringLiteral("n")), PlayMode::Other);
    EXPECT_EQ(PlayModeOf(QString()), PlayMode::Other);
}

TEST(PlayOrder, EntryChoiceOfPlayByMode) {
    struct Case {
        PlayMode mode;
        bool pending;
        int selected;
        PlayEntry entry;
    };
    const Case cases[] = {
        {PlayMode::Normal, false, 2, PlayEntry::Selected},
        {PlayMode::Normal, false, -1, PlayEntry::FirstRow},
        {PlayMode::Normal, true, -1, PlayEntry::FirstRow},
        {PlayMode::Loop, false, 0, PlayEntry::Selected},
        {PlayMode::Loop, false, -1, PlayEntry::FirstRow},
        {PlayMode::Random, true, 3, PlayEntry::Selected},
        {PlayMode::Random, false, 3, PlayEntry::RandomPick},
        {PlayMode::Random, false, -1, PlayEntry::RandomPick},
        // The pending selection was cleared meanwhile: Play makes its own pick.
        {PlayMode::Random, true, -1, PlayEntry::RandomPick},
        {PlayMode::Other, false, 1, PlayEntry::Nothing},
        {PlayMode::Other, true, -1, PlayEntry::Nothing},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChoosePlayEntry(c.mode, c.pending, c.selected), c.entry)
            << int(c.mode) << " pending " << c.pending << " selected " << c.selected;
    }
}

TEST(PlayOrder, NextAndPrevDoNotWrapAround) {
    using K = StepTarget::Kind;
    struct Case {
        int selected, count, delta;
        K kind;
        int row;
    };
    const Case cases[] = {
        {-1, 3, +1, K::NoSelection, -1}, {-1, 3, -1, K::NoSelection, -1}, {0, 3, +1, K::Row, 1},
        {1, 3, +1, K::Row, 2},           {2, 3, +1, K::None, -1},         {2, 3, -1, K::Row, 1},
        {0, 3, -1, K::None, -1},         {0, 1, +1, K::None, -1},         {0, 1, -1, K::None, -1},
    };
    for (const Case& c : cases) {
        const StepTarget t = NeighbourRow(c.selected, c.count, c.delta);
        EXPECT_EQ(t.kind, c.kind) << c.selected << "/" << c.count << " " << c.delta;
        if (c.kind == K::Row) {
            EXPECT_EQ(t.row, c.row);
        }
    }
}

TEST(PlayOrder, RowAfterTheTrackThatEnded) {
    EXPECT_EQ(FollowingRow(-1, 3), -1); // nothing started yet
    EXPECT_EQ(FollowingRow(0, 3), 1);
    EXPECT_EQ(FollowingRow(1, 3), 2);
    EXPECT_EQ(FollowingRow(2, 3), -1); // the last row
    EXPECT_EQ(FollowingRow(5, 3), -1); // rows were removed behind it
    EXPECT_EQ(FollowingRow(0, 1), -1);
}

TEST(PlayOrder, RandomPickReseedsAndStaysInsideTheRows) {
    FakeClock clock;
    for (const int pick : {0, 2, 7, -1}) {
        clock.picks.enqueue(pick);
    }
    EXPECT_EQ(RandomRow(clock, 3), 0);
    EXPECT_EQ(RandomRow(clock, 3), 2);
    EXPECT_EQ(RandomRow(clock, 3), 1);
    EXPECT_EQ(RandomRow(clock, 3), 2);
    EXPECT_EQ(clock.randomizeCalls, 4);
}

// A generator that answers out of range: the pick is still a row.
class WildClock : public FakeClock {
public:
    int random(int n) override { return n + 5; }
};

TEST(PlayOrder, RandomPickNeverLeavesTheRowsEvenIfTheGeneratorDoes) {
    WildClock clock;
    EXPECT_EQ(RandomRow(clock, 4), 3);
    EXPECT_EQ(RandomRow(clock, 1), 0);
}

} // namespace
