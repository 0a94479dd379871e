#include "main_window/WindowPlayer.h"

#include "framework/Pump.h"
#include "main_window/Unit1.h"
#include "playback/DeviceUnits.h"
#include "playback/PlayOrder.h"
#include "playback/TMediaPlayer.h"
#include "playlist/PathRules.h"
#include "playlist/PlaylistRows.h"
#include "playlist/TListView.h"
#include "widgets/TSpeedButton.h"
#include "widgets/TTrackBar.h"
#include "widgets/TYTrackBar.h"

#include <QTimer>
#include <algorithm>

WindowPlayer::WindowPlayer(TForm1& form) : PlayerWindow(&form), form_(form) {
    // After the tick's and the mixer's own handlers, connected first (a mixer's change that
    // leaves the slider on its step still changes the volume heard).
    connect(form_.Timer1, &QTimer::timeout, this, &PlayerWindow::changed);
    connect(form_.TrackBar2, &TTrackBar::Change, this, &PlayerWindow::changed);
    connect(form_.MediaPlayer1, &TMediaPlayer::VolumeChangedOutside, this, &PlayerWindow::changed);
    connect(&form_, &TForm1::PositionJumped, this, &PlayerWindow::seeked);
}

PlayerWindow::Status WindowPlayer::status() const {
    const std::optional<DeviceMode> mode = form_.MediaPlayer1->Mode();
    if (mode == DeviceMode::Playing) {
        return Status::Playing;
    }
    if (mode == DeviceMode::Paused) {
        return Status::Paused;
    }
    return Status::Stopped;
}

PlayerWindow::Order WindowPlayer::order() const {
    switch (PlayModeOf(form_.BtnMode->text())) {
    case PlayMode::Loop:
        return Order::Loop;
    case PlayMode::Random:
        return Order::Random;
    default:
        return Order::Normal;
    }
}

PlayerWindow::Track WindowPlayer::track() const {
    Track track;
    const QByteArray& path = form_.MediaPlayer1->FileName();
    if (form_.CurrentIndex < 0 || path.isEmpty()) {
        return track;
    }
    track.row = form_.CurrentIndex;
    track.path = path;
    // The row's caption while the row still holds the track; after the list was edited, the
    // file name the caption was made of.
    // Read in place, and copied only when it differs from the last one: the desktop's
    // services ask on every tick.
    const PlaylistRows& rows = form_.ListView1->Rows();
    const auto row = std::size_t(form_.CurrentIndex);
    if (form_.CurrentIndex < form_.ListView1->Count() && rows.path(row) == path) {
        if (rows.caption(row) != lastCaption_) {
            lastCaption_ = rows.caption(row).toByteArray();
        }
        track.caption = lastCaption_;
    } else {
        track.caption = FileNamePart(path);
    }
    if (form_.MediaPlayer1->Device().isOpen()) {
        track.lengthUs = std::max(0, form_.MediaPlayer1->Length()) * microsecondsPerUnit();
    }
    return track;
}

qint64 WindowPlayer::microsecondsPerUnit() const {
    return 1'000'000 / DeviceUnitsPerSecond(form_.MediaPlayer1->FileName());
}

qint64 WindowPlayer::positionUs() const {
    if (!form_.PlayingOrPaused()) {
        return 0;
    }
    return qint64(form_.MediaPlayer1->Position()) * microsecondsPerUnit();
}

double WindowPlayer::volume() const {
    return form_.VolumeLevel;
}

bool WindowPlayer::ending() const {
    return form_.Closing();
}

void WindowPlayer::play() {
    form_.Play1Click();
}

void WindowPlayer::pause() {
    form_.Pause1Click();
}

void WindowPlayer::stop() {
    form_.Stop1Click();
}

void WindowPlayer::next() {
    form_.Next1Click();
}

void WindowPlayer::previous() {
    form_.Prev1Click();
}

bool WindowPlayer::seekToUs(qint64 positionUs) {
    if (!form_.PlayingOrPaused()) {
        return false;
    }
    const qint64 length = std::max(form_.MediaPlayer1->Length(), 0);
    const qint64 units = std::clamp<qint64>(positionUs / microsecondsPerUnit(), 0, length);
    // What a drag of the seek bar to that place and its release do.
    form_.TrackBar1->SetPosition(int(units));
    form_.SeekDragging = true;
    form_.TrackBar1MouseUp(Qt::LeftButton, Qt::NoModifier, 0, 0);
    return true;
}

void WindowPlayer::openPaths(const QList<QByteArray>& paths) {
    const int before = form_.ListView1->Count();
    bool listReplaced = false;
    for (const QByteArray& path : paths) {
        listReplaced = listReplaced || ActionForPath(path) == PathAction::ReadPlaylist;
        form_.FileToListView(path);
    }
    Pump();
    // A playlist file replaced the list: its first row plays; else the first new row.
    const int first = listReplaced ? 0 : before;
    if (form_.ListView1->Count() <= first) {
        return; // refused with a notice at the list, or an empty playlist: nothing to play
    }
    form_.ClearSelection();
    form_.FocusSelect(first);
    form_.PlayClick();
}

void WindowPlayer::setOrder(Order order) {
    switch (order) {
    case Order::Normal:
        form_.Normal1Click();
        break;
    case Order::Loop:
        form_.Repeat1Click();
        break;
    case Order::Random:
        form_.Shuffle1Click();
        break;
    }
}

void WindowPlayer::setVolumeStep(int step) {
    form_.TrackBar2->SetPosition(std::clamp(step, 0, kVolumeSteps));
}

void WindowPlayer::raise() {
    form_.showNormal();
    form_.QWidget::raise();
    form_.activateWindow();
}

void WindowPlayer::quit() {
    form_.Exit1Click();
}
