// The end of a track as an event: the device's report runs the playback tick at once (same
// steps, same guard, only while the tick is on), and the window keeps the device told which
// file the tick will start next, through every change that moves it.
#include "playback/TMediaPlayer.h"
#include "widget/PlaybackFixture.h"
#include "widgets/TSpinEdit.h"

#include <QCoreApplication>

namespace {

class TrackEnd : public PlaybackTest {
protected:
    // The track plays to its end and the report is delivered; no tick is run by hand.
    void endOfTrack() {
        tp.media.finish();
        QCoreApplication::processEvents();
    }
    void start(int row) {
        key(Qt::Key_S);
        select(row);
        click(f().ImPlay);
        ASSERT_EQ(tp.media.currentPath(), pathOf(row));
    }
};

TEST_F(TrackEnd, TheEndStartsWhatTheTickStartsByMode) {
    struct Case {
        const char* mode;
        int playing;
        int next; // -1: the end-of-list reset
    };
    for (const Case c :
         {Case{"N", 0, 1}, Case{"N", 2, -1}, Case{"L", 1, 2}, Case{"L", 2, 0}, Case{"R", 0, 2}}) {
        SCOPED_TRACE(std::string(c.mode) + " from " + std::to_string(c.playing));
        key(Qt::Key_S);
        f().ListView1->Clear();
        f().setWindowTitle(QStringLiteral("Tovix v1.01"));
        addTracks(3);
        setMode("N");
        start(c.playing);
        setMode(c.mode);
        setPicks({2});
        tp.media.commands.clear();

        endOfTrack();
        if (c.next < 0) {
            EXPECT_TRUE(tp.media.commands.isEmpty());
            EXPECT_EQ(f().windowTitle(), QStringLiteral("Tovix v1.0"));
            EXPECT_FALSE(f().Timer1->isActive());
        } else {
            // The same device commands as a tick that finds the track over.
            EXPECT_EQ(tp.media.commands,
                      QStringList({QStringLiteral("close"), QStringLiteral("open"),
                                   QStringLiteral("play")}));
            EXPECT_EQ(tp.media.currentPath(), pathOf(c.next));
            EXPECT_EQ(f().CurrentIndex, c.next);
            EXPECT_EQ(f().windowTitle(), QStringLiteral("t%1.mp3").arg(c.next));
            EXPECT_TRUE(f().Timer1->isActive());
        }
    }
}

TEST_F(TrackEnd, NothingFollowsWhileTheTickIsOffOrUnderWay) {
    addTracks(3);
    start(0);

    // Paused, then played on by a seek-bar release: the tick stays off, nothing follows.
    click(f().ImPause);
    QTest::mouseClick(f().TrackBar1, Qt::LeftButton);
    ASSERT_EQ(mode(), DeviceMode::Playing);
    ASSERT_FALSE(f().Timer1->isActive());
    endOfTrack();
    EXPECT_EQ(tp.media.opened.size(), 1);

    // A tick under way is not entered a second time.
    key(Qt::Key_S);
    start(0);
    f().TickRunning = true;
    endOfTrack();
    f().TickRunning = false;
    EXPECT_EQ(tp.media.opened.size(), 2);
    EXPECT_EQ(f().CurrentIndex, 0);
}

TEST_F(TrackEnd, TheHintFollowsModeRowsAndTransport) {
    addTracks(3);
    start(0);
    EXPECT_EQ(tp.media.hint(), pathOf(1));

    setMode("L");
    f().Repeat1->trigger();
    start(2);
    EXPECT_EQ(tp.media.hint(), pathOf(0)); // Loop: row 0 after the last
    f().Shuffle1->trigger();
    EXPECT_EQ(tp.media.hint(), QByteArray()); // Random: the pick is made at the end
    f().Normal1->trigger();
    EXPECT_EQ(tp.media.hint(), QByteArray()); // Normal on the last row: nothing follows

    start(0);
    const QByteArray third = pathOf(2);
    f().ListView1->Delete(1); // the row after CurrentIndex is now the third file
    EXPECT_EQ(tp.media.hint(), third);
    addTrack(QStringLiteral("late.mp3"));
    f().ListView1->Delete(1);
    EXPECT_EQ(tp.media.hint(), QFile::encodeName(tp.path(QStringLiteral("late.mp3"))));

    click(f().ImPause); // the tick is off: nothing follows
    EXPECT_EQ(tp.media.hint(), QByteArray());
    click(f().ImPause);
    EXPECT_EQ(tp.media.hint(), pathOf(1));
    key(Qt::Key_S);
    EXPECT_EQ(tp.media.hint(), QByteArray());

    // Stopped by the user, then made to play by a scan: in Normal mode nothing follows, in
    // Loop mode the stopped handling starts row 0.
    postRelease(f().ImFF);
    QTest::mousePress(f().ImFF, Qt::LeftButton);
    ASSERT_TRUE(f().Timer1->isActive());
    EXPECT_EQ(tp.media.hint(), QByteArray());
    f().Repeat1->trigger();
    EXPECT_EQ(tp.media.hint(), pathOf(0));

    // After the end, the hint is about the track that now plays.
    f().Normal1->trigger();
    start(0);
    endOfTrack();
    ASSERT_EQ(f().CurrentIndex, 1);
    EXPECT_EQ(tp.media.hint(), QByteArray()); // the last row in Normal mode
}

TEST_F(TrackEnd, TheFiredCountdownDropsTheHintUntilDisable) {
    addTracks(3);
    start(0);
    ASSERT_EQ(tp.media.hint(), pathOf(1));
    f().SpinEdit3->SetValue(5);
    f().SpeedButton1Click();
    clock.advance(5000);
    f().Timer2Timer();
    ASSERT_EQ(f().windowTitle(), QStringLiteral("Time up"));
    EXPECT_EQ(tp.power.powerOffCalls, 1);
    EXPECT_EQ(tp.media.hint(), QByteArray());
    tick(); // the track plays on, and still nothing is prepared after it
    EXPECT_EQ(mode(), DeviceMode::Playing);
    EXPECT_EQ(tp.media.hint(), QByteArray());

    f().SpeedButton2Click();
    EXPECT_EQ(tp.media.hint(), pathOf(1));
}

} // namespace
