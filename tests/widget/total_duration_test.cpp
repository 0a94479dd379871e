// "Insert Total Duration" with the scripted media device.
#include "main_window/Unit1.h"
#include "playback/TMediaPlayer.h"
#include "playlist/TListView.h"
#include "shutdown/Countdown.h"
#include "support/TestPlatform.h"
#include "support/TrackRow.h"
#include "widgets/TShape.h"
#include "widgets/TSpinEdit.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Fixture that builds the main window over the scripted platform: its media double holds a length
// or an open error per path and records each open and command, and its dialog double collects
// every box the window shows.
class TotalDuration : public ::testing::Test {
protected:
    void SetUp() override { form = std::make_unique<TForm1>(tp.platform); }

    // A row for `path`; a device length of `length` units when given.
    void addRow(const QByteArray& path, std::optional<std::int64_t> length = std::nullopt) {
        // With no length the device entry is not set here, so a test can give that path an open
        // error instead, as the missing.mp3 rows do.
        if (length) {
            tp.media.tracks[path].length = *length;
        }
        form->ListView1->Append(TrackRow(path));
    }
    void insertTotalDuration() { form->InsertTotalDuration1->trigger(); }
    countdown::Fields shown() const {
        return {form->SpinEdit1->Value(), form->SpinEdit2->Value(), form->SpinEdit3->Value()};
    }
    // A running countdown, as the user armed it.
    void armCountdown() {
        form->SpinEdit2->SetValue(30);
        form->SpeedButton1Click();
        ASSERT_TRUE(form->Timer2->isActive());
    }

    TestPlatform tp;
    std::unique_ptr<TForm1> form;
};

// 90,000 + 150,000 units are 240 s, shown as 0 h 4 min 0 s.
TEST_F(TotalDuration, AddsTheLengthsOfEveryRow) {
    addRow("/music/a.mp3", 90'000);
    addRow("/music/b.wav", 150'000);
    armCountdown();
    insertTotalDuration();
    EXPECT_EQ(shown(), (countdown::Fields{0, 4, 0}));
    EXPECT_TRUE(tp.dialogs.shown.isEmpty());
    // The countdown was stopped and is not armed again; nothing stays open.
    EXPECT_FALSE(form->Timer2->isActive());
    EXPECT_FALSE(form->Shape1->isVisible());
    EXPECT_FALSE(form->SpinEdit1->ReadOnly());
    EXPECT_FALSE(tp.media.isOpen());
    EXPECT_EQ(tp.media.opened, (QList<QByteArray>{"/music/a.mp3", "/music/b.wav"}));
}

// Measuring a long list takes seconds: the busy cursor shows meanwhile, and goes when the
// measurement ends, also when a row cannot be opened.
TEST_F(TotalDuration, TheBusyCursorShowsWhileRowsAreMeasured) {
    addRow("/music/a.mp3", 90'000);
    addRow("/music/b.wav", 150'000);
    QList<Qt::CursorShape> cursors;
    // Runs inside each device open and samples the override cursor at that moment, so the list
    // below holds one entry per measured row.
    tp.media.onOpen = [&] {
        const QCursor* cursor = QApplication::overrideCursor();
        cursors.append(cursor != nullptr ? cursor->shape() : Qt::ArrowCursor);
    };
    insertTotalDuration();
    EXPECT_EQ(cursors, (QList<Qt::CursorShape>{Qt::WaitCursor, Qt::WaitCursor}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The failing row comes last, so the error path is taken only after both good rows have been
    // measured under the wait cursor.
    addRow("/music/missing.mp3");
    tp.media.tracks["/music/missing.mp3"].openError = QStringLiteral("not found");
    insertTotalDuration();
    EXPECT_EQ(tp.dialogs.errors().size(), 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(TotalDuration, MidiLengthsCountEighthsOfASecond) {
    // Each row is cut to whole seconds before the sum: 1000 eighths give 125 s, 7 eighths give 0 s
    // and 5,500 units give 5 s, so the total is 130 s, or 2 min 10 s, and not the 131 s that
    // summing the exact lengths would give.
    addRow("/music/a.mid", 1000); // 125 s
    addRow("/music/b.MID", 7);    // less than a second: nothing
    addRow("/music/c.mp3", 5'500);
    insertTotalDuration();
    EXPECT_EQ(shown(), (countdown::Fields{0, 2, 10}));
}

TEST_F(TotalDuration, LongListsShowAllTheirHours) {
    // 20 h plus 5 h 1 min 1 s gives 25:01:01; the hours field goes past 24 rather than wrapping.
    addRow("/music/a.mp3", 20 * 3'600'000);
    addRow("/music/b.mp3", 5 * 3'600'000 + 61'000);
    insertTotalDuration();
    EXPECT_EQ(shown(), (countdown::Fields{25, 1, 1}));
}

TEST_F(TotalDuration, RefusedWhilePlayingOrPaused) {
    // State is reset at the top of each pass, and SpeedButton2Click ends it, so the countdown
    // armed in one pass is not still running when the next pass arms it.
    for (const DeviceMode mode : {DeviceMode::Playing, DeviceMode::Paused}) {
        SCOPED_TRACE(int(mode));
        tp.dialogs.shown.clear();
        tp.media.opened.clear();
        form->ListView1->Clear();
        addRow("/music/a.mp3", 90'000);
        form->MediaPlayer1->SetFileName("/music/a.mp3");
        form->MediaPlayer1->Open();
        tp.media.setMode(mode);
        armCountdown();

        insertTotalDuration();
        EXPECT_EQ(
            tp.dialogs.messages(),
            QStringList{QStringLiteral("Media is needed to be stopped. Stop the media first")});
        EXPECT_TRUE(form->Timer2->isActive());
        EXPECT_EQ(form->SpinEdit2->Value(), 30);
        EXPECT_TRUE(tp.media.isOpen());
        EXPECT_EQ(tp.media.opened.size(), 1);
        form->SpeedButton2Click();
    }
}

TEST_F(TotalDuration, AStoppedTrackIsClosedFirst) {
    addRow("/music/a.mp3", 90'000);
    form->MediaPlayer1->SetFileName("/music/a.mp3");
    form->MediaPlayer1->Open();
    // Cleared after the Open so only the commands of Insert Total Duration are compared: the
    // stopped track is closed, a.mp3 is opened to be measured and closed again, and 90,000 units
    // give 1 min 30 s.
    tp.media.commands.clear();
    insertTotalDuration();
    EXPECT_EQ(tp.media.commands, (QStringList{"close", "open", "close"}));
    EXPECT_EQ(shown(), (countdown::Fields{0, 1, 30}));
}

// With no rows the countdown keeps running, unlike a measurement that ends in a failure, which
// stops it.
TEST_F(TotalDuration, EmptyListChangesNothing) {
    armCountdown();
    insertTotalDuration();
    EXPECT_TRUE(form->Timer2->isActive());
    EXPECT_EQ(form->SpinEdit2->Value(), 30);
    EXPECT_TRUE(tp.dialogs.shown.isEmpty());
}

// The open of missing.mp3 fails, so the fields are zeroed and the countdown stops; opened counts
// a.mp3 and the failed attempt.
TEST_F(TotalDuration, AnUnopenableRowEndsTheMeasurement) {
    addRow("/music/a.mp3", 90'000);
    addRow("/music/missing.mp3");
    addRow("/music/c.mp3", 30'000);
    armCountdown();
    insertTotalDuration();
    EXPECT_EQ(tp.dialogs.errors(),
              QStringList{QStringLiteral("The file could not be opened as a media file.")});
    EXPECT_EQ(shown(), (countdown::Fields{0, 0, 0}));
    EXPECT_FALSE(form->Timer2->isActive());
    EXPECT_FALSE(tp.media.isOpen());
    EXPECT_EQ(tp.media.opened.size(), 2); // the row after it is not measured
}

// The bad row is the second one, yet the message names index 0.
TEST_F(TotalDuration, ARowWithoutAPathEndsTheMeasurement) {
    addRow("/music/a.mp3", 90'000);
    PlaylistEntry noPath;
    noPath.caption = "no path";
    form->ListView1->Append(noPath);
    insertTotalDuration();
    EXPECT_EQ(tp.dialogs.errors(), QStringList{QStringLiteral("List index out of bounds (0)")});
    EXPECT_EQ(shown(), (countdown::Fields{0, 0, 0}));
    EXPECT_FALSE(tp.media.isOpen());
}

} // namespace
