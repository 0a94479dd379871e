// Transport control: starting rows on the media device, Play, Pause and Stop, the FF and Rew
// scans and single steps, the keyboard commands, the seek bar, the double-click on the list
// and the pictures of the seven transport buttons.
//
// Everything runs on the GUI thread. Many of these handlers pump (Pump()), so the tick, keys
// and other handlers run in the middle of them; the scans are loops that pump until the
// release handler, running inside their own pump, clears FFHeld or RewHeld. The device mode
// is never cached: every decision asks the device again.
#include "framework/Exception.h"
#include "framework/PictureButton.h"
#include "framework/Pump.h"
#include "framework/SkinPictures.h"
#include "main_window/Unit1.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "playback/PlayOrder.h"
#include "playback/TMediaPlayer.h"
#include "playlist/PathRules.h"
#include "playlist/TListView.h"
#include "widgets/StatusBar.h"
#include "widgets/TSpeedButton.h"
#include "widgets/TYTrackBar.h"

#include <QFile>
#include <QItemSelectionModel>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <sys/stat.h>

namespace {

// One twentieth of the track away from the current position, as the device's int.
int stepTarget(int position, int length, int direction) {
    const std::int64_t target = std::int64_t(position) + direction * std::int64_t(length / 20);
    return int(std::clamp<std::int64_t>(target, std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max()));
}

} // namespace

// ---- Starting a row -----------------------------------------------------------------------

void TForm1::DoPlay(const QByteArray& path, int index) {
    Pump();
    // Looked up by the path's own bytes: a name that is not valid UTF-8 is found too.
    struct stat found = {};
    if (::stat(path.constData(), &found) != 0 || S_ISDIR(found.st_mode)) {
        platform_.dialogs->showMessage(this, QStringLiteral("File not found:\r\n") +
                                                 QFile::decodeName(path));
        return;
    }
    MediaPlayer1->SetFileName(path);
    MediaPlayer1->Open();
    MediaPlayer1->Play();
    setWindowTitle(QFile::decodeName(FileNamePart(path)));
    SelectOnly(index);
    CurrentIndex = index;
    SetTimer1(true);
    TrackBar1->SetMax(MediaPlayer1->Length());
}

void TForm1::PlayClick() {
    Pump();
    if (ListView1->Count() == 0) {
        return;
    }
    ListView1->setFocus();
    const int selected = ListView1->FirstSelected();
    if (selected >= 0) {
        DoPlay(RowPath(selected), selected);
    } else {
        const QByteArray path = RowPath(0);
        FocusSelect(0);
        DoPlay(path, 0);
    }
    StoppedByUser = false;
    UpdateNextHint();
}

void TForm1::ImPlayClick() {
    Pump();
    if (ListView1->Count() == 0) {
        return;
    }
    const std::optional<DeviceMode> mode = MediaPlayer1->Mode();
    if (mode == DeviceMode::Playing) {
        return;
    }
    if (mode == DeviceMode::Paused) {
        MediaPlayer1->Play();
        ShowPicture(ImPause, "pause1");
        SetTimer1(true);
        return;
    }
    ListView1->setFocus();
    const int selected = ListView1->FirstSelected();
    switch (ChoosePlayEntry(PlayModeOf(BtnMode->text()), selected)) {
    case PlayEntry::Selected:
        DoPlay(RowPath(selected), selected);
        break;
    case PlayEntry::FirstRow: {
        const QByteArray path = RowPath(0);
        FocusSelect(0);
        DoPlay(path, 0);
        break;
    }
    case PlayEntry::RandomRow: {
        const RandomChoice choice = RandomModeRow(RandomCommand::Play, RandomPending, selected,
                                                  ListView1->Count(), *platform_.clock);
        const int row = choice.target.row;
        if (choice.picked) {
            // Also where a pending Next/Prev selection has gone: the flag ends cleared.
            RandomPending = false;
            const QByteArray path = RowPath(row);
            SelectOnly(row);
            DoPlay(path, row);
        } else {
            DoPlay(RowPath(row), row);
            RandomPending = false;
        }
        break;
    }
    case PlayEntry::Nothing:
        break;
    }
    StoppedByUser = false;
    UpdateNextHint();
}

// ---- Pause and Stop -----------------------------------------------------------------------

void TForm1::ImPauseClick() {
    if (!IsMedia()) {
        return;
    }
    Pump();
    const std::optional<DeviceMode> mode = MediaPlayer1->Mode();
    if (mode == DeviceMode::Playing) {
        MediaPlayer1->Pause();
        ShowPicture(ImPause, "pause2");
        SetTimer1(false);
    } else if (mode == DeviceMode::Paused) {
        MediaPlayer1->Play();
        ShowPicture(ImPause, "pause1");
        SetTimer1(true);
    }
}

void TForm1::ImStopClick() {
    if (!IsMedia()) {
        return;
    }
    Pump();
    if (!PlayingOrPaused()) {
        return;
    }
    MediaPlayer1->Stop();
    StoppedByUser = true;
    TrackBar1->SetPosition(0);
    setWindowTitle(QStringLiteral("[Stop]"));
    ClearPositionDisplay();
    SetTimer1(false);
}

// ---- Keyboard commands --------------------------------------------------------------------

void TForm1::ParsePlay() {
    if (ListView1->Count() == 0) {
        return;
    }
    ImPlayClick();
    ShowPicture(ImPlay, "play2");
    ShowPicture(ImPause, "pause1");
}

void TForm1::ParseStop() {
    ImStopClick();
    ShowPicture(ImPlay, "play1");
    ShowPicture(ImPause, "pause1");
}

void TForm1::ParsePause() {
    if (ListView1->Count() == 0) {
        return;
    }
    const std::optional<DeviceMode> mode = MediaPlayer1->Mode();
    if (mode == DeviceMode::Paused) {
        ParsePlay();
    } else if (mode == DeviceMode::Playing) {
        ImPauseClick();
        ShowPicture(ImPause, "pause2");
    }
}

void TForm1::Play1Click() {
    ParsePlay();
}

void TForm1::Stop1Click() {
    ParseStop();
}

void TForm1::Pause1Click() {
    ParsePause();
}

// ---- FF and Rew ---------------------------------------------------------------------------
// A scan ends when its release clears the flag; it also ends when the window goes away in the
// middle of it (closed from the keyboard while the button is held), as no release comes then.

// The scan of a held FF (direction +1) or Rew (-1) button: a step every 200 ms, pumping in
// between, until the release clears `held` or the window goes away.
void TForm1::ScanWhileHeld(const bool& held, int direction) {
    do {
        platform_.clock->sleepMs(200);
        // A handler run by the last pump may have closed the device: no step then.
        if (IsMedia()) {
            const int length = MediaPlayer1->Length();
            const int position = MediaPlayer1->Position();
            const bool canStep =
                direction > 0 ? !(position == length && position == 0) : position > 0;
            if (canStep) {
                MediaPlayer1->SetPosition(stepTarget(position, length, direction));
                TrackBar1->SetPosition(MediaPlayer1->Position());
                MediaPlayer1->Play();
                Q_EMIT PositionJumped();
            }
        }
        Pump();
    } while (held && isVisible());
    SetTimer1(true);
}

void TForm1::ImFFMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    ShowPicture(ImFF, "FF2");
    ShowPicture(ImPause, "pause1");
    if (!IsMedia()) {
        return;
    }
    FFHeld = true;
    ScanWhileHeld(FFHeld, +1);
}

void TForm1::ImFFMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    Pump();
    ShowPicture(ImFF, "FF1");
    FFHeld = false;
}

void TForm1::ImRewMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    ShowPicture(ImRew, "rew2");
    ShowPicture(ImPause, "pause1");
    if (!IsMedia()) {
        return;
    }
    RewHeld = true;
    ScanWhileHeld(RewHeld, -1);
}

void TForm1::ImRewMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    Pump();
    ShowPicture(ImRew, "rew1");
    RewHeld = false;
}

void TForm1::StepPosition(int direction) {
    if (ListView1->Count() == 0 || !IsMedia()) {
        return;
    }
    ShowPicture(ImPause, "pause1");
    if (!PlayingOrPaused()) {
        return;
    }
    const int length = MediaPlayer1->Length();
    const int position = MediaPlayer1->Position();
    if (position == length && position == 0) {
        return;
    }
    MediaPlayer1->SetPosition(stepTarget(position, length, direction));
    TrackBar1->SetPosition(MediaPlayer1->Position());
    MediaPlayer1->Play();
    Q_EMIT PositionJumped();
}

void TForm1::FF1Click() {
    StepPosition(+1);
}

void TForm1::Rew1Click() {
    StepPosition(-1);
}

// ---- Seek bar and double-click ------------------------------------------------------------

void TForm1::TrackBar1MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    SeekDragging = true;
}

void TForm1::TrackBar1MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    if (!IsMedia()) {
        SeekDragging = false;
        return;
    }
    Pump();
    if (SeekDragging) {
        MediaPlayer1->SetPosition(TrackBar1->Position());
        MediaPlayer1->Play();
        Q_EMIT PositionJumped();
    }
    SeekDragging = false;
}

void TForm1::ListView1DblClick() {
    if (ListView1->Count() == 0) {
        return;
    }
    if (PlayingOrPaused()) {
        ImStopClick();
        ShowPicture(ImPlay, "play1");
        ShowPicture(ImPause, "pause1");
    }
    if (ListView1->FirstSelected() >= 0) {
        ImPlayClick();
        ShowPicture(ImPlay, "play2");
    }
}

// ---- Picture feedback ---------------------------------------------------------------------

void TForm1::ImPlayMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    ShowPicture(ImPlay, "play2");
}

void TForm1::ImPlayMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    Pump();
    if (!DeviceModeIs(DeviceMode::Playing)) {
        ShowPicture(ImPlay, "play1");
    }
}

void TForm1::ImPauseMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    ShowPicture(ImPause, "pause2");
}

void TForm1::ImPauseMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    platform_.clock->sleepMs(50);
    Pump();
    ShowPicture(ImPause, DeviceModeIs(DeviceMode::Paused) ? "pause2" : "pause1");
}

void TForm1::ImStopMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    ShowPicture(ImStop, "stop2");
}

void TForm1::ImStopMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    ShowPicture(ImStop, "stop1");
    ShowPicture(ImPlay, "play1");
    ShowPicture(ImPause, "pause1");
}

void TForm1::ImPrevMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    ShowPicture(ImPrev, "prev2");
}

void TForm1::ImPrevMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    Pump();
    ShowPicture(ImPrev, "prev1");
}

void TForm1::ImNextMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    ShowPicture(ImNext, "next2");
}

void TForm1::ImNextMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    Pump();
    ShowPicture(ImNext, "next1");
}
