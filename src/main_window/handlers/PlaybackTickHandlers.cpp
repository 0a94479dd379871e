// The playback tick (Timer1, every second while on): it notices the end of a track by
// polling the device, starts the next row by the play mode, and refreshes the position
// display while a track plays. Each step asks the device afresh.
#include "framework/ErrorBox.h"
#include "framework/PictureButton.h"
#include "framework/Pump.h"
#include "main_window/Unit1.h"
#include "playback/PlayOrder.h"
#include "playback/PositionDisplay.h"
#include "playback/TMediaPlayer.h"
#include "playlist/TListView.h"
#include "widgets/StatusBar.h"
#include "widgets/TSpeedButton.h"
#include "widgets/TYTrackBar.h"

#include <QTimer>

void TForm1::Timer1Tick() {
    // A tick that falls due while another is under way (its pump, its "File not found"
    // message, or the error box of its failure) is skipped, so no second attempt starts
    // behind a box that is still on screen. The next tick after it comes at the usual time.
    if (TickRunning) {
        return;
    }
    TickRunning = true;
    RunHandler([this] {
        try {
            Timer1Timer();
        } catch (...) {
            // The next track could not be opened: nothing is open any more, so the window
            // shows that nothing plays before the error box tells why.
            if (!IsMedia()) {
                ShowEndOfPlay();
            }
            throw;
        }
    });
    TickRunning = false;
    UpdateNextHint();
}

void TForm1::MediaPlayer1TrackEnd() {
    // Off, the timer would not have fired: nothing follows (after a seek-bar release from
    // the paused or stopped state, say). A tick under way is in its first pump, before it
    // looks at the device, and sees the end itself.
    if (!Timer1->isActive() || TickRunning) {
        return;
    }
    Timer1->start();
    Timer1Tick();
}

void TForm1::UpdateNextHint() {
    QByteArrayView path;
    if (Timer1->isActive() && IsMedia() && !ShutFired) {
        const int row =
            HintedRow(PlayModeOf(BtnMode->text()), StoppedByUser, CurrentIndex, ListView1->Count());
        if (row >= 0) {
            path = ListView1->Rows().path(std::size_t(row)); // empty for a row without a path
        }
    }
    MediaPlayer1->HintNext(path);
}

void TForm1::Timer1Timer() {
    Pump();
    if (!IsMedia()) {
        return;
    }
    const PlayMode mode = PlayModeOf(BtnMode->text());

    // Advance: the track has ended by itself.
    if (!StoppedByUser && DeviceModeIs(DeviceMode::Stopped)) {
        if (mode == PlayMode::Random) {
            ImPlayClick(); // its row: RandomModeRow (PlayOrder.h)
        } else {
            const int row = FollowingRow(CurrentIndex, ListView1->Count());
            if (row >= 0) {
                DoPlay(RowPath(row), row);
            }
        }
    }

    // Still stopped: nothing followed.
    if (DeviceModeIs(DeviceMode::Stopped)) {
        if (mode == PlayMode::Normal) {
            ShowEndOfPlay(); // the end of the list
        } else if (mode == PlayMode::Loop) {
            ClearSelection();
            ImPlayClick();
        }
    }

    if (DeviceModeIs(DeviceMode::Playing)) {
        RefreshPositionDisplay();
    }
}

void TForm1::ShowEndOfPlay() {
    TrackBar1->SetPosition(0);
    ClearPositionDisplay();
    // "Tovix v1.0", not the start-up "Tovix v1.01": the end of the list has always shown
    // this shorter caption, and users know it by it.
    setWindowTitle(QStringLiteral("Tovix v1.0"));
    ShowPicture(ImPlay, "play1");
    ShowPicture(ImPause, "pause1");
    SetTimer1(false);
}

void TForm1::RefreshPositionDisplay() {
    ShowPicture(ImPause, "pause1");
    const int position = MediaPlayer1->Position();
    const int length = MediaPlayer1->Length();
    TrackBar1->SetPosition(position);
    // Every second: the panels are rewritten in place, and only those whose text changed
    // are drawn again.
    const PositionPanels panels =
        PositionDisplayPanels(MediaPlayer1->FileName(), length, position, SystemTimeSeparator());
    StatusBar1->SetPanelText(0, panels.length.view());
    StatusBar1->SetPanelText(1, panels.current.view());
    StatusBar1->SetPanelText(2, panels.left.view());
}

void TForm1::ClearPositionDisplay() {
    for (int panel = 0; panel < 3; ++panel) {
        StatusBar1->SetPanelText(panel, QString());
    }
}
