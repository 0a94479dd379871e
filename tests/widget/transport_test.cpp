// Transport control on the real window: Play, Pause, Stop and their pictures, the scans and
// single steps, the keyboard commands, the seek bar, the double-click, and the failures.
#include "playback/TMediaPlayer.h"
#include "widget/PlaybackFixture.h"

namespace {

using Transport = PlaybackTest;

// addTracks files are t0.mp3, t1.mp3 and so on, and the window title shows the playing file's
// name.
TEST_F(Transport, PlayStartsTheFirstRowWhenNoneIsSelected) {
    addTracks(3);
    click(f().ImPlay);

    ASSERT_EQ(tp.media.opened, QList<QByteArray>{pathOf(0)});
    EXPECT_EQ(mode(), DeviceMode::Playing);
    EXPECT_EQ(f().windowTitle(), QStringLiteral("t0.mp3"));
    EXPECT_EQ(f().ListView1->FirstSelected(), 0);
    EXPECT_EQ(f().ListView1->currentIndex().row(), 0);
    EXPECT_TRUE(f().ListView1->hasFocus());
    EXPECT_EQ(f().CurrentIndex, 0);
    EXPECT_TRUE(f().Timer1->isActive());
    // Max takes the device length of the opened track; ZeroLengthTrackKeepsTheSeekBarMax shows a
    // 7000-unit track giving 7000.
    EXPECT_EQ(f().TrackBar1->Max(), 100'000);
    // The release comes after the click: the track plays, so "play2" stays.
    EXPECT_EQ(shows(f().ImPlay), QStringLiteral("play2"));
}

// The second Play finds the device playing, so neither the newly selected row 0 nor anything else
// is opened.
TEST_F(Transport, PlayStartsTheSelectedRowAndDoesNothingWhilePlaying) {
    addTracks(3);
    select(2);
    click(f().ImPlay);
    EXPECT_EQ(tp.media.opened, QList<QByteArray>{pathOf(2)});
    EXPECT_EQ(f().CurrentIndex, 2);

    select(0);
    click(f().ImPlay);
    EXPECT_EQ(tp.media.opened.size(), 1);
}

TEST_F(Transport, PauseStopAndPlayAgainFollowTheStateTable) {
    addTracks(2);
    select(1);
    click(f().ImPlay);
    // Moves the device to 30,000 units, so the resume check below can tell a resume from a restart
    // at 0.
    tp.media.advance(30'000);

    click(f().ImPause);
    EXPECT_EQ(mode(), DeviceMode::Paused);
    EXPECT_FALSE(f().Timer1->isActive());
    EXPECT_EQ(shows(f().ImPause), QStringLiteral("pause2"));

    click(f().ImPause); // resume from the pause point
    EXPECT_EQ(mode(), DeviceMode::Playing);
    EXPECT_EQ(tp.media.position(), 30'000);
    EXPECT_TRUE(f().Timer1->isActive());
    EXPECT_EQ(shows(f().ImPause), QStringLiteral("pause1"));

    click(f().ImPause);
    click(f().ImPlay); // Play resumes a paused track without restarting it
    EXPECT_EQ(mode(), DeviceMode::Playing);
    EXPECT_EQ(tp.media.opened.size(), 1);
    EXPECT_EQ(shows(f().ImPause), QStringLiteral("pause1"));
    EXPECT_TRUE(f().Timer1->isActive());

    // Panel 1 and the seek bar are given values first so that Stop's clearing of both can be seen.
    f().StatusBar1->SetPanelText(1, QStringLiteral("Curr: 00:00:30"));
    f().TrackBar1->SetPosition(30'000);
    click(f().ImStop);
    EXPECT_EQ(mode(), DeviceMode::Stopped);
    EXPECT_TRUE(f().StoppedByUser);
    EXPECT_EQ(f().windowTitle(), QStringLiteral("[Stop]"));
    EXPECT_EQ(panels(), QStringList({QString(), QString(), QString()}));
    EXPECT_EQ(f().TrackBar1->Position(), 0);
    EXPECT_FALSE(f().Timer1->isActive());
    EXPECT_EQ(shows(f().ImStop), QStringLiteral("stop1"));
    EXPECT_EQ(shows(f().ImPlay), QStringLiteral("play1"));

    // Play after Stop starts the stopped row again from its beginning.
    click(f().ImPlay);
    EXPECT_EQ(tp.media.opened, QList<QByteArray>({pathOf(1), pathOf(1)}));
    EXPECT_EQ(tp.media.position(), 0);
    EXPECT_FALSE(f().StoppedByUser);
    EXPECT_TRUE(f().Timer1->isActive());
}

// The rows are removed while the track plays: the mouse Pause still acts on the device, while the
// keyboard A and P below are ignored with no rows and only S stops.
TEST_F(Transport, StopAndPauseActOnTheDeviceEvenWithAnEmptyList) {
    addTracks(1);
    click(f().ImPlay);
    f().ListView1->Clear();

    click(f().ImPause);
    EXPECT_EQ(mode(), DeviceMode::Paused);
    key(Qt::Key_A); // keyboard Pause needs rows
    EXPECT_EQ(mode(), DeviceMode::Paused);
    key(Qt::Key_P);
    EXPECT_EQ(mode(), DeviceMode::Paused);
    key(Qt::Key_S);
    EXPECT_EQ(mode(), DeviceMode::Stopped);
    EXPECT_EQ(f().windowTitle(), QStringLiteral("[Stop]"));
}

TEST_F(Transport, KeyboardPlayPauseAndStopSetTheirPictures) {
    addTracks(2);
    key(Qt::Key_P);
    EXPECT_EQ(mode(), DeviceMode::Playing);
    EXPECT_EQ(shows(f().ImPlay), QStringLiteral("play2"));

    key(Qt::Key_A);
    EXPECT_EQ(mode(), DeviceMode::Paused);
    EXPECT_EQ(shows(f().ImPause), QStringLiteral("pause2"));
    EXPECT_FALSE(f().Timer1->isActive());

    key(Qt::Key_A); // in Paused: keyboard Play
    EXPECT_EQ(mode(), DeviceMode::Playing);
    EXPECT_EQ(shows(f().ImPlay), QStringLiteral("play2"));
    EXPECT_EQ(shows(f().ImPause), QStringLiteral("pause1"));
    EXPECT_TRUE(f().Timer1->isActive());

    // Play while playing changes nothing but the pictures.
    f().ImPlay->SetPicture(LoadSkinPicture(QStringLiteral("play1")));
    key(Qt::Key_P);
    EXPECT_EQ(tp.media.opened.size(), 1);
    EXPECT_EQ(shows(f().ImPlay), QStringLiteral("play2"));

    key(Qt::Key_S);
    EXPECT_EQ(mode(), DeviceMode::Stopped);
    EXPECT_EQ(shows(f().ImPlay), QStringLiteral("play1"));
    EXPECT_EQ(shows(f().ImPause), QStringLiteral("pause1"));
}

TEST_F(Transport, PressAndReleaseOfAnyButtonShowThePictures) {
    addTracks(1);
    struct Case {
        PictureButton* button;
        const char* pressed;
        const char* released;
    };
    const Case cases[] = {
        {f().ImPlay, "play2", "play1"}, {f().ImPause, "pause2", "pause1"},
        {f().ImStop, "stop2", "stop1"}, {f().ImPrev, "prev2", "prev1"},
        {f().ImNext, "next2", "next1"}, {f().ImFF, "FF2", "FF1"},
        {f().ImRew, "rew2", "rew1"},
    };
    for (const Case& c : cases) {
        // Right and middle buttons only swap pictures; a left button would also run the click
        // handlers.
        for (const Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
            QTest::mousePress(c.button, b);
            EXPECT_EQ(shows(c.button), QString::fromLatin1(c.pressed));
            QTest::mouseRelease(c.button, b);
            EXPECT_EQ(shows(c.button), QString::fromLatin1(c.released));
        }
    }
    EXPECT_TRUE(tp.media.opened.isEmpty()); // only a left click runs the click handlers

    // The releases read the device: "play2" stays while playing, "pause2" while paused.
    click(f().ImPlay);
    QTest::mouseClick(f().ImPlay, Qt::RightButton);
    EXPECT_EQ(shows(f().ImPlay), QStringLiteral("play2"));
    // The device is paused directly, not through a click, so only the release handler has set what
    // ImPause shows next.
    tp.media.pause();
    QTest::mouseClick(f().ImPause, Qt::RightButton);
    EXPECT_EQ(shows(f().ImPause), QStringLiteral("pause2"));
    // The release that reads the device leaves a 50-unit sleep on the clock double.
    EXPECT_EQ(clock.sleeps.last(), 50);
    // The Stop release also resets Play and Pause.
    QTest::mouseClick(f().ImStop, Qt::RightButton);
    EXPECT_EQ(shows(f().ImPlay), QStringLiteral("play1"));
    EXPECT_EQ(shows(f().ImPause), QStringLiteral("pause1"));
    EXPECT_EQ(mode(), DeviceMode::Paused); // a right click is no Stop
}

TEST_F(Transport, MissingFileIsToldAndThePlayingTrackGoesOn) {
    addTracks(1);
    // The last argument leaves gone.mp3 without a file on disk, so the window finds it missing
    // before it reaches the device.
    const QByteArray missing = addTrack(QStringLiteral("gone.mp3"), 1000, false);
    click(f().ImPlay);
    click(f().ImNext); // Next while playing starts row 1, whose file has gone

    ASSERT_EQ(tp.dialogs.shown.size(), 1);
    EXPECT_EQ(tp.dialogs.shown.first().kind, FakeDialogs::Shown::Kind::Message);
    EXPECT_EQ(tp.dialogs.shown.first().text,
              QStringLiteral("File not found:\r\n") + QFile::decodeName(missing));
    EXPECT_EQ(tp.media.opened.size(), 1);
    EXPECT_EQ(mode(), DeviceMode::Playing);
    EXPECT_EQ(f().CurrentIndex, 0);
    EXPECT_EQ(f().windowTitle(), QStringLiteral("t0.mp3"));
}

TEST_F(Transport, OpenFailureReachesTheErrorBoxAndLeavesTheWindowAlone) {
    addTracks(1);
    const QByteArray bad = addTrack(QStringLiteral("bad.wma"));
    // The box shows this text with a full stop appended, as the expectation below reads.
    tp.media.tracks[bad].openError = QStringLiteral("The codec of this file is not supported");
    click(f().ImPlay);
    // Seek bar and selection are moved first; after the failed open CurrentIndex still names row 0
    // and the title stays at the Stop text.
    f().TrackBar1->SetPosition(10);
    select(1);
    key(Qt::Key_S);
    key(Qt::Key_P);

    EXPECT_EQ(tp.dialogs.errors(),
              QStringList{QStringLiteral("The codec of this file is not supported.")});
    EXPECT_FALSE(f().IsMedia());
    EXPECT_EQ(f().windowTitle(), QStringLiteral("[Stop]"));
    EXPECT_EQ(f().CurrentIndex, 0);
    EXPECT_TRUE(f().StoppedByUser); // the rest of Play did not run
    EXPECT_FALSE(f().Timer1->isActive());
    // Without a device the controls that ask for one do nothing.
    click(f().ImPause);
    key(Qt::Key_F);
    QTest::mouseClick(f().ImFF, Qt::LeftButton);
    EXPECT_EQ(shows(f().ImFF), QStringLiteral("FF1"));
    EXPECT_EQ(tp.dialogs.errors().size(), 1);
}

// The pathless row is row 0 and the playable track is row 1; each of the three ways to start
// playing stops at row 0 with the list error, so nothing is opened or selected and the title stays
// as it was.
TEST_F(Transport, RowWithoutAPathRaisesTheListErrorAndStartsNothing) {
    PlaylistEntry row;
    row.caption = "foreign";
    f().ListView1->Append(row);
    addTracks(1);
    for (const auto& play : std::initializer_list<std::function<void()>>{
             [&] { click(f().ImPlay); }, [&] { key(Qt::Key_P); },
             [&] { RunHandler([&] { f().PlayClick(); }); }}) {
        tp.dialogs.shown.clear();
        play();
        EXPECT_EQ(tp.dialogs.errors(), QStringList{QStringLiteral("List index out of bounds (0)")});
        EXPECT_TRUE(tp.media.opened.isEmpty());
        EXPECT_EQ(f().ListView1->FirstSelected(), -1);
        EXPECT_EQ(f().CurrentIndex, -1);
        EXPECT_EQ(f().windowTitle(), QStringLiteral("Tovix v1.01"));
    }
}

// ---- Scans and single steps ---------------------------------------------------------------

TEST_F(Transport, ShortClickOnFFOrRewMakesExactlyOneStep) {
    addTracks(1);
    click(f().ImPlay);
    // Paused on the device and the tick stopped by hand, so the check at the end of this step
    // shows that the scan itself turns the tick on.
    tp.media.pause();
    f().Timer1->stop();

    // Posted before the press, the release is delivered during the first pass's 200-unit sleep, so
    // exactly one step is taken.
    postRelease(f().ImFF); // the release arrives while the first pass sleeps
    QTest::mousePress(f().ImFF, Qt::LeftButton);
    // A step is a twentieth of the 100,000-unit track, 5,000; the Rew step below brings it back to
    // 0.
    EXPECT_EQ(tp.media.position(), 5'000);
    EXPECT_EQ(f().TrackBar1->Position(), 5'000);
    EXPECT_EQ(mode(), DeviceMode::Playing);
    EXPECT_FALSE(f().FFHeld);
    EXPECT_EQ(shows(f().ImFF), QStringLiteral("FF1"));
    EXPECT_EQ(shows(f().ImPause), QStringLiteral("pause1"));
    EXPECT_TRUE(f().Timer1->isActive()); // the scan turns the tick on

    postRelease(f().ImRew);
    QTest::mousePress(f().ImRew, Qt::LeftButton);
    EXPECT_EQ(tp.media.position(), 0);
    EXPECT_EQ(shows(f().ImRew), QStringLiteral("rew1"));
    EXPECT_EQ(seeks(), 2);
    EXPECT_EQ(clock.sleeps, QList<int>({200, 200}));
}

TEST_F(Transport, ScanLoopsUntilTheReleaseWithTheTickRunningInside) {
    addTracks(1);
    click(f().ImPlay);
    int passes = 0;
    clock.onSleep = [&] {
        ++passes;
        // At pass 2 the position is 10,000 units, or 10 s, which is what the queued tick writes to
        // panel 1; four passes of 5,000 end at 20,000.
        if (passes == 2) { // the tick falls due during the scan
            QMetaObject::invokeMethod(f().Timer1, "timeout", Qt::QueuedConnection);
        }
        if (passes == 4) {
            postRelease(f().ImFF);
        }
    };
    QTest::mousePress(f().ImFF, Qt::LeftButton);
    EXPECT_EQ(passes, 4);
    EXPECT_EQ(tp.media.position(), 20'000);
    EXPECT_EQ(f().StatusBar1->PanelText(1), QStringLiteral("Curr: 00:00:10"));
}

TEST_F(Transport, ScanEndsWhenTheWindowGoesAwayWithoutARelease) {
    addTracks(1);
    click(f().ImPlay);
    int passes = 0;
    clock.onSleep = [&] {
        // Hiding the window ends the loop even though FF is still held, which is why RewHeld stays
        // set.
        if (++passes == 2) {
            f().hide();
        }
    };
    QTest::mousePress(f().ImRew, Qt::LeftButton);
    EXPECT_EQ(passes, 2);
    EXPECT_TRUE(f().RewHeld); // no release came
}

TEST_F(Transport, ZeroLengthTrackAtZeroDoesNotStepButTheScanStillRuns) {
    addTrack(QStringLiteral("empty.wav"), 0);
    click(f().ImPlay);
    // finish followed by setMode puts the device in Playing at position 0 with a length of 0, so
    // each step is 0/20 = 0.
    tp.media.finish();
    tp.media.setMode(DeviceMode::Playing); // as if it played on at 0
    int passes = 0;
    clock.onSleep = [&] {
        if (++passes == 3) {
            postRelease(f().ImFF);
        }
    };
    QTest::mousePress(f().ImFF, Qt::LeftButton);
    EXPECT_EQ(passes, 3);
    key(Qt::Key_F);
    key(Qt::Key_R);
    EXPECT_EQ(seeks(), 0);
}

TEST_F(Transport, SingleStepsTargetOneTwentiethUnclamped) {
    // A length of 1000 makes a step of 50: 10 - 50 is sent as seek -40.
    addTrack(QStringLiteral("a.mp3"), 1000);
    click(f().ImPlay);
    tp.media.advance(10);
    key(Qt::Key_R); // the target is below 0 and passed on as it is
    EXPECT_EQ(tp.media.commands.filter(QStringLiteral("seek")),
              QStringList{QStringLiteral("seek -40")});

    // At the end (and not at 0) the FF scan still steps; Play then starts over.
    tp.media.finish();
    // After finish the position is 1000, so the FF step sends 1000 + 50 = 1050.
    postRelease(f().ImFF);
    QTest::mousePress(f().ImFF, Qt::LeftButton);
    EXPECT_EQ(tp.media.commands.last(2),
              QStringList({QStringLiteral("seek 1050"), QStringLiteral("play")}));
    EXPECT_EQ(tp.media.position(), 0);
    EXPECT_EQ(mode(), DeviceMode::Playing);
}

TEST_F(Transport, SingleStepFromPauseLeavesTheTickOff) {
    addTracks(1);
    click(f().ImPlay);
    click(f().ImPause);
    // From the pause at 0 a step goes to 5,000 and plays on, but the tick stays off.
    key(Qt::Key_F);
    EXPECT_EQ(mode(), DeviceMode::Playing);
    EXPECT_EQ(tp.media.position(), 5'000);
    EXPECT_EQ(shows(f().ImPause), QStringLiteral("pause1"));
    EXPECT_FALSE(f().Timer1->isActive());

    key(Qt::Key_S); // stopped: the single steps do nothing
    // Stopped, so the seek count stays at the one made by the step above.
    key(Qt::Key_F);
    EXPECT_EQ(seeks(), 1);
}

// ---- Seek bar and double-click ------------------------------------------------------------

TEST_F(Transport, SeekBarReleaseSeeksToItsPositionAndPlays) {
    addTracks(1);
    click(f().ImPlay);
    click(f().ImPause);
    f().TrackBar1->SetPosition(40'000);
    // A press beside the thumb: Position stays, the release seeks there and resumes.
    QTest::mousePress(f().TrackBar1, Qt::LeftButton, {}, QPoint(3, 7));
    EXPECT_TRUE(f().SeekDragging);
    QTest::mouseRelease(f().TrackBar1, Qt::LeftButton, {}, QPoint(3, 7));
    EXPECT_FALSE(f().SeekDragging);
    EXPECT_EQ(tp.media.commands.last(2),
              QStringList({QStringLiteral("seek 40000"), QStringLiteral("play")}));
    EXPECT_EQ(mode(), DeviceMode::Playing);
    EXPECT_EQ(shows(f().ImPause), QStringLiteral("pause2")); // keeps the paused picture
    EXPECT_FALSE(f().Timer1->isActive());
}

TEST_F(Transport, SeekBarWithoutADeviceOnlyClearsTheDrag) {
    // No track is open: the press still sets the drag flag and the release still clears it, but
    // nothing reaches the device.
    QTest::mousePress(f().TrackBar1, Qt::RightButton);
    EXPECT_TRUE(f().SeekDragging);
    QTest::mouseRelease(f().TrackBar1, Qt::RightButton);
    EXPECT_FALSE(f().SeekDragging);
    EXPECT_TRUE(tp.media.commands.isEmpty());
}

class DoubleClick : public PlaybackTest {
protected:
    // A single click first selects the row; the double-click then acts on that selection.
    void doubleClick(int row) {
        QWidget* viewport = f().ListView1->viewport();
        const QPoint p = f().ListView1->visualRect(f().ListView1->Model().index(row, 0)).center();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, p);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, p);
    }
    void doubleClickBelowTheRows() {
        // A point three pixels above the viewport's bottom edge lies below the rows, so no row is
        // selected when the double-click lands.
        const QPoint p(20, f().ListView1->viewport()->height() - 3);
        QTest::mouseClick(f().ListView1->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(f().ListView1->viewport(), Qt::LeftButton, {}, p);
    }
};

TEST_F(DoubleClick, RestartsWithTheClickedRow) {
    addTracks(3);
    click(f().ImPlay);
    doubleClick(2);
    EXPECT_EQ(tp.media.opened, QList<QByteArray>({pathOf(0), pathOf(2)}));
    // The first two commands come from the first Play; the double-click then stops and closes row
    // 0 before opening row 2.
    EXPECT_EQ(tp.media.commands.mid(2, 2),
              QStringList({QStringLiteral("stop"), QStringLiteral("close")}));
    EXPECT_EQ(f().CurrentIndex, 2);
    EXPECT_EQ(shows(f().ImPlay), QStringLiteral("play2"));
}

TEST_F(DoubleClick, WithNoRowSelectedOnlyStops) {
    addTracks(2);
    click(f().ImPlay);
    doubleClickBelowTheRows();
    EXPECT_EQ(mode(), DeviceMode::Stopped);
    EXPECT_EQ(tp.media.opened.size(), 1);
    EXPECT_EQ(f().windowTitle(), QStringLiteral("[Stop]"));
    EXPECT_EQ(shows(f().ImPlay), QStringLiteral("play1"));
}

TEST_F(DoubleClick, InRandomModeStartsARandomPick) {
    addTracks(3);
    setMode("R");
    // The scripted pick of 1 wins over the clicked row 0.
    setPicks({1});
    doubleClick(0);
    EXPECT_EQ(tp.media.opened, QList<QByteArray>{pathOf(1)});
    EXPECT_EQ(f().ListView1->FirstSelected(), 1);
}

TEST_F(Transport, PlayClickIgnoresThePlayMode) {
    addTracks(3);
    setMode("R");
    setPicks({2});
    // Called directly, PlayClick starts row 0 with no random pick, even though Random mode is set
    // and pick 2 is queued.
    f().PlayClick();
    EXPECT_EQ(tp.media.opened, QList<QByteArray>{pathOf(0)});
    EXPECT_EQ(clock.randomizeCalls, 0);
}

TEST_F(Transport, ZeroLengthTrackKeepsTheSeekBarMax) {
    addTrack(QStringLiteral("a.mp3"), 7000);
    addTrack(QStringLiteral("empty.wav"), 0);
    click(f().ImPlay);
    // The zero-length file is played straight through DoPlay; the seek bar keeps the 7000 Max of
    // the track before it.
    f().DoPlay(pathOf(1), 1);
    EXPECT_EQ(f().TrackBar1->Max(), 7000);
}

} // namespace
