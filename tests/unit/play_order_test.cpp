// The play modes' rules: the entry Play starts, Next and Prev, the row after a track, the
// random pick and the row that plays next in Random mode.
#include "playback/PlayOrder.h"
#include "support/FakeClock.h"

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
        int selected;
        PlayEntry entry;
    };
    const Case cases[] = {
        {PlayMode::Normal, 2, PlayEntry::Selected},  {PlayMode::Normal, -1, PlayEntry::FirstRow},
        {PlayMode::Loop, 0, PlayEntry::Selected},    {PlayMode::Loop, -1, PlayEntry::FirstRow},
        {PlayMode::Random, 3, PlayEntry::RandomRow}, {PlayMode::Random, -1, PlayEntry::RandomRow},
        {PlayMode::Other, 1, PlayEntry::Nothing},    {PlayMode::Other, -1, PlayEntry::Nothing},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChoosePlayEntry(c.mode, c.selected), c.entry)
            << int(c.mode) << " selected " << c.selected;
    }
}

TEST(PlayOrder, RandomModeRowForEachCommand) {
    using C = RandomCommand;
    using K = StepTarget::Kind;
    struct Case {
        C command;
        bool pending;
        int selected;
        K kind;
        int row;
        bool picked; // the generator's answer (2 of 5 rows) was taken
    };
    const Case cases[] = {
        // Play: a fresh pick, unless Next or Prev left a selected row waiting.
        {C::Play, false, -1, K::Row, 2, true},
        {C::Play, false, 4, K::Row, 2, true},
        {C::Play, true, 4, K::Row, 4, false},
        {C::Play, true, 0, K::Row, 0, false},
        {C::Play, true, -1, K::Row, 2, true}, // the waiting selection has gone
        // Next: always a fresh pick, which may be the selected row itself.
        {C::Next, false, 2, K::Row, 2, true},
        {C::Next, true, 4, K::Row, 2, true},
        {C::Next, false, -1, K::Row, 2, true},
        // Prev: the row above, in list order, never a pick.
        {C::Prev, false, 3, K::Row, 2, false},
        {C::Prev, true, 1, K::Row, 0, false},
        {C::Prev, false, 0, K::None, -1, false},
        {C::Prev, false, -1, K::NoSelection, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.command) << " pending " << c.pending << " selected " << c.selected);
        FakeClock clock;
        clock.picks.enqueue(2);
        const RandomChoice choice = RandomModeRow(c.command, c.pending, c.selected, 5, clock);
        EXPECT_EQ(choice.target.kind, c.kind);
        if (c.kind == K::Row) {
            EXPECT_EQ(choice.target.row, c.row);
        }
        EXPECT_EQ(choice.picked, c.picked);
        EXPECT_EQ(clock.randomizeCalls, c.picked ? 1 : 0);
        EXPECT_EQ(clock.picks.size(), c.picked ? 0 : 1);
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
