// The play modes on the real window: the mode menu, Next and Prev, the playback tick's
// advance and end-of-list handling, its position display, and a tick behind its own message.
#include "notices/Balloon.h"
#include "widget/PlaybackFixture.h"

#include <QApplication>
#include <QMenu>

namespace {

// Window tests of the play modes; each path the window opens is recorded in tp.media.opened, and
// most checks compare only the paths opened after a step.
class PlayModes : public PlaybackTest {
protected:
    // The notices on screen saying `text`.
    static int balloonsSaying(const QString& text) {
        // Walks every top-level widget. Only a visible TBalloon whose label contains the text is
        // counted, so a hidden balloon left over from an earlier notice does not count.
        int count = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* balloon = qobject_cast<TBalloon*>(w);
            if (balloon != nullptr && balloon->isVisible() &&
                balloon->TextLabel->text().contains(text)) {
                ++count;
            }
        }
        return count;
    }
    // Selects the row and clicks Play. Because the assertion sits in a void helper, a failure
    // returns from this helper only, and the calling test keeps running.
    void startRow(int row) {
        select(row);
        click(f().ImPlay);
        ASSERT_EQ(tp.media.currentPath(), pathOf(row));
    }
};

// A middle click shows the popup, so a button other than the left one opens it. Each mode action
// then sets the button's caption: Shuffle1 gives R, Repeat1 gives L and Normal1 gives N.
TEST_F(PlayModes, ModeMenuOpensOnAnyReleaseAndSetsTheCaption) {
    QTest::mouseClick(f().BtnMode, Qt::MiddleButton);
    EXPECT_TRUE(f().PopupMenu2->isVisible());
    f().PopupMenu2->hide();
    f().Shuffle1->trigger();
    EXPECT_EQ(f().BtnMode->text(), QStringLiteral("R"));
    f().Repeat1->trigger();
    EXPECT_EQ(f().BtnMode->text(), QStringLiteral("L"));
    f().Normal1->trigger();
    EXPECT_EQ(f().BtnMode->text(), QStringLiteral("N"));
}

// Next and Prev in Normal and Loop mode, by device state.
TEST_F(PlayModes, NextAndPrevMoveBySelectionAndStartOnlyWhilePlayingOrPaused) {
    // selectedBefore and selectedAfter are the selected rows before and after the click; starts
    // says whether that click must open exactly the newly selected row.
    struct Case {
        const char* mode;
        bool next;
        DeviceMode device;
        int selectedBefore;
        int selectedAfter;
        bool starts;
    };
    // For example, {"N", true, Playing, 2, 2, false}: with three rows, Next on the last row leaves
    // row 2 selected and opens nothing.
    const Case cases[] = {
        {"N", true, DeviceMode::Playing, 0, 1, true},
        {"L", true, DeviceMode::Paused, 1, 2, true},
        {"N", true, DeviceMode::Stopped, 0, 1, false},
        {"N", true, DeviceMode::Playing, 2, 2, false}, // the last row: no wrap-around
        {"L", false, DeviceMode::Playing, 2, 1, true},
        {"N", false, DeviceMode::Stopped, 2, 1, false},
        {"L", false, DeviceMode::Playing, 0, 0, false}, // the first row
        {"R", false, DeviceMode::Playing, 2, 1, true},  // Prev is the row above in Random too
    };
    for (const Case& c : cases) {
        // All cases share one test, so each failure is labelled with its mode, its direction, the
        // device state as an integer and the starting row.
        SCOPED_TRACE(std::string(c.mode) + (c.next ? " next " : " prev ") +
                     std::to_string(int(c.device)) + " from " + std::to_string(c.selectedBefore));
        // Every case starts from the same state: stopped, the list emptied, three tracks added and
        // row 0 started in Normal mode. Only the case's own fields differ after that.
        key(Qt::Key_S);
        f().ListView1->Clear();
        addTracks(3);
        setMode("N");
        startRow(0);
        // Sets the device state directly on tp.media, so Paused and Stopped are reached while the
        // window still holds row 0 as its current track.
        tp.media.setMode(c.device);
        setMode(c.mode);
        select(c.selectedBefore);
        // The count of earlier opens lets the check below use mid(opened) to see only what this
        // click opened.
        const qsizetype opened = tp.media.opened.size();

        click(c.next ? f().ImNext : f().ImPrev);
        EXPECT_EQ(f().ListView1->FirstSelected(), c.selectedAfter);
        EXPECT_EQ(f().ListView1->SelCount(), 1);
        if (c.starts) {
            EXPECT_EQ(tp.media.opened.mid(opened), QList<QByteArray>{pathOf(c.selectedAfter)});
            EXPECT_EQ(f().CurrentIndex, c.selectedAfter);
        } else {
            EXPECT_EQ(tp.media.opened.size(), opened);
        }
        // No case leaves a Random selection pending, including the Random Prev case.
        EXPECT_FALSE(f().RandomPending);
    }
}

TEST_F(PlayModes, NoSelectionShowsTheNoticeExceptForNextInRandom) {
    addTracks(3);
    // Kept as a one-element list because BalloonControl1->Text() is compared as a string list.
    const QStringList notice{QStringLiteral("No track is selected.")};
    key(Qt::Key_N);
    EXPECT_GE(balloonsSaying(notice.first()), 1);
    // The notice is anchored on the list at its top right and lasts 2.
    EXPECT_EQ(f().BalloonControl1->Control(), f().ListView1);
    EXPECT_EQ(f().BalloonControl1->Vertical(), blnTop);
    EXPECT_EQ(f().BalloonControl1->Horizontal(), blnRight);
    EXPECT_EQ(f().BalloonControl1->Duration(), 2);
    EXPECT_EQ(f().BalloonControl1->Text(), notice);

    setMode("R");
    // Clearing the text first makes the next check see only what this key press set.
    f().BalloonControl1->Text().clear();
    key(Qt::Key_V);
    EXPECT_EQ(f().BalloonControl1->Text(), notice);

    f().BalloonControl1->Text().clear();
    // With row 2 queued as the next pick, Next in Random mode selects row 2 without any notice,
    // and opens nothing because nothing was playing.
    setPicks({2});
    key(Qt::Key_N);
    EXPECT_TRUE(f().BalloonControl1->Text().isEmpty());
    EXPECT_EQ(f().ListView1->FirstSelected(), 2);
    EXPECT_TRUE(tp.media.opened.isEmpty());
}

// While stopped, a Random Next only selects its pick and sets RandomPending. Play then opens that
// row instead of drawing again.
TEST_F(PlayModes, RandomNextWhileStoppedSelectsAndPlayStartsThatRow) {
    addTracks(4);
    setMode("R");
    setPicks({3});
    click(f().ImNext);
    EXPECT_TRUE(f().RandomPending);
    EXPECT_EQ(f().ListView1->FirstSelected(), 3);
    EXPECT_TRUE(tp.media.opened.isEmpty());

    click(f().ImPlay);
    EXPECT_EQ(tp.media.opened, QList<QByteArray>{pathOf(3)});
    EXPECT_FALSE(f().RandomPending);

    // Prev while stopped also sets the flag, and the row above plays next.
    key(Qt::Key_S);
    // A Prev while stopped in Random moves the selection up, from row 3 to row 2, and also sets
    // the flag.
    click(f().ImPrev);
    EXPECT_TRUE(f().RandomPending);
    click(f().ImPlay);
    EXPECT_EQ(tp.media.opened.last(), pathOf(2));
    // The two Plays that followed a pending selection made no draw of their own, so the count is
    // still 1. The Play below, which has no pending selection, raises it to 2.
    EXPECT_EQ(clock.randomizeCalls, 1);

    // Without a pending selection Play makes its own pick.
    key(Qt::Key_S);
    setPicks({0});
    click(f().ImPlay);
    EXPECT_EQ(tp.media.opened.last(), pathOf(0));
    EXPECT_EQ(clock.randomizeCalls, 2);
}

// The track is paused when Next is clicked. The expectations show that the pick opens, the device
// ends up Playing and the timer runs.
TEST_F(PlayModes, RandomNextWhilePlayingStartsAPick) {
    addTracks(4);
    startRow(0);
    setMode("R");
    click(f().ImPause);
    setPicks({2});
    click(f().ImNext);
    EXPECT_EQ(tp.media.opened.last(), pathOf(2));
    EXPECT_EQ(f().ListView1->FirstSelected(), 2);
    EXPECT_EQ(mode(), DeviceMode::Playing);
    EXPECT_TRUE(f().Timer1->isActive());
    EXPECT_FALSE(f().RandomPending);
}

// Two picks are queued: Next takes 3. With the selection cleared, Play draws the next pick, 1, and
// raises no error.
TEST_F(PlayModes, PendingRandomSelectionClearedMeanwhileMakesAFreshPick) {
    addTracks(4);
    setMode("R");
    setPicks({3, 1});
    click(f().ImNext);
    ASSERT_TRUE(f().RandomPending);
    f().ListView1->clearSelection();

    click(f().ImPlay);
    EXPECT_TRUE(tp.dialogs.errors().isEmpty());
    EXPECT_EQ(tp.media.opened, QList<QByteArray>{pathOf(1)});
    EXPECT_FALSE(f().RandomPending);
}

// ---- The tick -----------------------------------------------------------------------------

TEST_F(PlayModes, TickFollowsCurrentIndexNotTheSelection) {
    // Row 0 plays while row 2 is selected. When the track ends, the tick opens row 1, the row
    // after CurrentIndex, and the title becomes that row's name.
    addTracks(3);
    startRow(0);
    select(2);
    tp.media.finish();
    tick();
    EXPECT_EQ(tp.media.opened.last(), pathOf(1));
    EXPECT_EQ(f().CurrentIndex, 1);
    EXPECT_EQ(f().windowTitle(), QStringLiteral("t1.mp3"));
}

// What follows the end of the last row, by mode.
TEST_F(PlayModes, EndOfTheLastRowByMode) {
    struct Case {
        const char* mode;
        int next; // row started next, -1 for none
    };
    // Each case restarts row 2 from a stopped, freshly filled list in Normal mode, and only then
    // switches to the case's mode.
    for (const Case c : {Case{"N", -1}, Case{"L", 0}, Case{"R", 1}}) {
        SCOPED_TRACE(c.mode);
        key(Qt::Key_S);
        f().ListView1->Clear();
        // A title that differs from the default makes any return to the default title visible.
        f().setWindowTitle(QStringLiteral("Tovix v1.01"));
        addTracks(3);
        setMode("N");
        startRow(2);
        setMode(c.mode);
        // A first tick while the track plays fills the length panel, so in the Normal case the end
        // of the track can be seen to clear it.
        tp.media.advance(40'000);
        tick();
        ASSERT_EQ(panels().at(0), QStringLiteral("Length: 00:01:40"));
        // Queues row 1 as the next pick, which is the row the Random case expects. Normal starts
        // nothing and Loop starts row 0.
        setPicks({1});
        const qsizetype opened = tp.media.opened.size();

        tp.media.finish();
        tick();
        if (c.next < 0) {
            EXPECT_EQ(tp.media.opened.size(), opened);
            EXPECT_EQ(f().windowTitle(), QStringLiteral("Tovix v1.0"));
            EXPECT_EQ(panels(), QStringList({QString(), QString(), QString()}));
            EXPECT_EQ(f().TrackBar1->Position(), 0);
            EXPECT_EQ(shows(f().ImPlay), QStringLiteral("play1"));
            EXPECT_FALSE(f().Timer1->isActive());
            // The selection stays on the last row after playback ends.
            EXPECT_EQ(f().ListView1->FirstSelected(), 2); // Play starts the last row again
        } else {
            EXPECT_EQ(tp.media.opened.mid(opened), QList<QByteArray>{pathOf(c.next)});
            EXPECT_EQ(mode(), DeviceMode::Playing);
            EXPECT_TRUE(f().Timer1->isActive());
        }
    }
}

// With one row, both Loop and Random start row 0 again when it ends. The S key at the end of each
// pass stops playback before the next mode is tried.
TEST_F(PlayModes, OneRowListRepeatsInLoopAndRandom) {
    addTracks(1);
    for (const char* m : {"L", "R"}) {
        setMode(m);
        startRow(0);
        tp.media.finish();
        tick();
        EXPECT_EQ(tp.media.currentPath(), pathOf(0)) << m;
        EXPECT_EQ(mode(), DeviceMode::Playing) << m;
        key(Qt::Key_S);
    }
}

// A track stopped by the user and made to play again by a scan does not advance when it
// ends; the stopped handling still runs.
TEST_F(PlayModes, StoppedByUserThenScannedDoesNotAdvance) {
    struct Case {
        const char* mode;
        int restartedRow; // -1: nothing starts
        bool reset;
    };
    for (const Case c : {Case{"N", -1, true}, Case{"L", 0, false}, Case{"R", -1, false}}) {
        SCOPED_TRACE(c.mode);
        key(Qt::Key_S);
        f().ListView1->Clear();
        addTracks(3);
        setMode("N");
        startRow(1);
        setMode(c.mode);
        // Stops with the S key, then presses fast-forward with its release already posted. The
        // assertions confirm that this leaves the timer running and StoppedByUser set.
        key(Qt::Key_S);
        postRelease(f().ImFF);
        QTest::mousePress(f().ImFF, Qt::LeftButton);
        ASSERT_TRUE(f().Timer1->isActive());
        ASSERT_TRUE(f().StoppedByUser);
        const qsizetype opened = tp.media.opened.size();

        tp.media.finish();
        tick();
        if (c.restartedRow >= 0) {
            EXPECT_EQ(tp.media.opened.mid(opened), QList<QByteArray>{pathOf(c.restartedRow)});
        } else {
            EXPECT_EQ(tp.media.opened.size(), opened);
        }
        // The title returns to the default only in Normal mode. In Loop mode row 0 restarts, and
        // in Random mode nothing starts and the title stays.
        EXPECT_EQ(f().windowTitle() == QStringLiteral("Tovix v1.0"), c.reset);
    }
}

TEST_F(PlayModes, TickRefreshesTheDisplayOnlyWhilePlaying) {
    // The length, 1000 eighths, is 125 s, shown as 00:02:05. Advancing 12 gives 1.5 s, shown as
    // 00:00:01, with 00:02:04 left, which is 125 − 1. The track bar keeps the device's own unit,
    // 12.
    addTrack(QStringLiteral("song.mid"), 1000); // eighths of a second
    startRow(0);
    tp.media.advance(12);
    tick();
    EXPECT_EQ(panels(),
              QStringList({QStringLiteral("Length: 00:02:05"), QStringLiteral("Curr: 00:00:01"),
                           QStringLiteral("Left: - 00:02:04")}));
    EXPECT_EQ(f().TrackBar1->Position(), 12);

    // While playing, a tick puts the pause button's picture back from pause2 to pause1.
    f().ImPause->SetPicture(LoadSkinPicture(QStringLiteral("pause2")));
    tick();
    EXPECT_EQ(shows(f().ImPause), QStringLiteral("pause1"));

    // Once the track is paused, a further advance and tick leave the position panel and the track
    // bar unchanged.
    tp.media.pause();
    tp.media.advance(80);
    tick();
    EXPECT_EQ(panels().at(1), QStringLiteral("Curr: 00:00:01"));
    EXPECT_EQ(f().TrackBar1->Position(), 12);
}

// No track was started, so the tick sends no command to the device and leaves the timer running.
TEST_F(PlayModes, TickWithoutADeviceDoesNothing) {
    addTracks(2);
    f().Timer1->start();
    tick();
    EXPECT_TRUE(tp.media.commands.isEmpty());
    EXPECT_TRUE(f().Timer1->isActive());
}

// While the tick's own message is on screen, ticks falling due do not try again; once it is
// closed the same tick goes on with its stopped handling.
TEST_F(PlayModes, NoSecondAttemptBehindTheTicksMessage) {
    // The second row's file is never written, so opening it after row 0 ends shows a message.
    // whileOpen runs two ticks while that message is open.
    addTracks(1);
    const QByteArray missing = addTrack(QStringLiteral("gone.mp3"), 1000, false);
    startRow(0);
    int nested = 0;
    tp.dialogs.whileOpen = [&] {
        ++nested;
        tick();
        tick();
    };
    tp.media.finish();
    tick();

    // The callback ran once, and only one message and one open were recorded, so the ticks nested
    // behind the message made no further attempt.
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(tp.dialogs.messages(),
              QStringList{QStringLiteral("File not found:\r\n") + QFile::decodeName(missing)});
    EXPECT_EQ(tp.media.opened.size(), 1);
    EXPECT_EQ(f().CurrentIndex, 0);
    EXPECT_EQ(f().windowTitle(), QStringLiteral("Tovix v1.0")); // the end-of-list reset
    // The flag is clear after the outer tick returns.
    EXPECT_FALSE(f().TickRunning);
}

// In Loop mode the missing second row gives one message, and then row 0 opens again, so opened
// holds row 0 twice.
TEST_F(PlayModes, MissingNextFileInLoopStartsTheListAgain) {
    addTracks(1);
    addTrack(QStringLiteral("gone.mp3"), 1000, false);
    setMode("L");
    startRow(0);
    tp.media.finish();
    tick();
    EXPECT_EQ(tp.dialogs.messages().size(), 1);
    EXPECT_EQ(tp.media.opened, QList<QByteArray>({pathOf(0), pathOf(0)}));
    EXPECT_EQ(mode(), DeviceMode::Playing);
}

// The appended row has only a caption. Reaching it in the tick raises the out-of-bounds error, and
// the tick nested behind that box adds neither an error nor an open.
TEST_F(PlayModes, NoSecondAttemptBehindTheTicksErrorBox) {
    addTracks(1);
    PlaylistEntry foreign;
    foreign.caption = "foreign";
    f().ListView1->Append(foreign);
    startRow(0);
    tp.dialogs.whileOpen = [&] { tick(); };
    tp.media.finish();
    tick();
    EXPECT_EQ(tp.dialogs.errors(), QStringList{QStringLiteral("List index out of bounds (0)")});
    EXPECT_EQ(tp.media.opened.size(), 1);

    // The next tick tries again, as the track is still over.
    tp.dialogs.whileOpen = {};
    // With no callback set, a later tick retries because the track is still over, and adds a
    // second error.
    tick();
    EXPECT_EQ(tp.dialogs.errors().size(), 2);
}

// The next row cannot be opened: the error box tells why, and the window already shows that
// nothing plays, as at the end of the list.
TEST_F(PlayModes, AnOpenErrorInTheTickShowsThatNothingPlays) {
    // The same steps run in Normal and in Loop mode. The list and the recorded dialogs are reset
    // on each pass.
    for (const char* playMode : {"N", "L"}) {
        SCOPED_TRACE(playMode);
        key(Qt::Key_S);
        f().ListView1->Clear();
        tp.dialogs.shown.clear();
        addTracks(1);
        const QByteArray bad = addTrack(QStringLiteral("bad.wma"));
        // Opening bad.wma fails with this text, and the error box shows it with a full stop added.
        tp.media.tracks[bad].openError = QStringLiteral("The codec of this file is not supported");
        setMode(playMode);
        startRow(0);
        tp.media.advance(40'000);
        tick();
        ASSERT_EQ(panels().at(0), QStringLiteral("Length: 00:01:40"));
        QString titleDuringBox;
        // Captures the title while the box is open, which shows the reset to the default title
        // happened before the box appeared.
        tp.dialogs.whileOpen = [&] { titleDuringBox = f().windowTitle(); };
        tp.media.finish();
        tick();
        tp.dialogs.whileOpen = {};
        EXPECT_EQ(tp.dialogs.errors(),
                  QStringList{QStringLiteral("The codec of this file is not supported.")});
        EXPECT_EQ(titleDuringBox, QStringLiteral("Tovix v1.0"));
        EXPECT_EQ(f().windowTitle(), QStringLiteral("Tovix v1.0"));
        EXPECT_EQ(panels(), QStringList({QString(), QString(), QString()}));
        EXPECT_EQ(f().TrackBar1->Position(), 0);
        EXPECT_EQ(shows(f().ImPlay), QStringLiteral("play1"));
        EXPECT_EQ(shows(f().ImPause), QStringLiteral("pause1"));
        EXPECT_FALSE(f().Timer1->isActive());
    }
}

} // namespace
