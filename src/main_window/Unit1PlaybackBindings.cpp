// Binds the transport, play-mode and tick handlers to their controls, menu items and timer.
#include "framework/ErrorBox.h"
#include "framework/PictureButton.h"
#include "main_window/Unit1.h"
#include "playback/TMediaPlayer.h"
#include "playlist/TListView.h"
#include "widgets/TSpeedButton.h"
#include "widgets/TYTrackBar.h"

#include <QAction>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimer>

namespace {

// Raises the list's double-click after the list itself has taken the double-click (so the
// handler sees the selection the click left), for a double-click anywhere in the list.
class DoubleClickFilter : public QObject {
public:
    // The filter becomes a child of the viewport, so the viewport deletes it, and it installs
    // itself on the viewport at once; the caller keeps no pointer to it.
    DoubleClickFilter(QWidget* viewport, std::function<void()> handler)
        : QObject(viewport), handler_(std::move(handler)) {
        viewport->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Every event other than a left-button double-click passes through untouched, as does the
        // copy the filter itself is forwarding.
        if (event->type() != QEvent::MouseButtonDblClick || forwarding_ ||
            static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
            return false;
        }
        // sendEvent hands the same event to the viewport again, which runs it through this filter
        // once more. The flag makes that inner pass return false, so the list does its own
        // double-click work, and only then does the handler run. Returning true stops the outer
        // delivery, so the list sees the double-click once.
        forwarding_ = true;
        QCoreApplication::sendEvent(watched, event);
        forwarding_ = false;
        handler_();
        return true;
    }

private:
    std::function<void()> handler_;
    bool forwarding_ = false;
};

} // namespace

// Called from BindHandlers. Rew and FF are bound only to press and release, with no Click handler,
// while the other three transport picture buttons get all three events.
void TForm1::BindPlayback() {
    Bind(ImPlay, &PictureButton::MouseDown, &TForm1::ImPlayMouseDown);
    Bind(ImPlay, &PictureButton::Click, &TForm1::ImPlayClick);
    Bind(ImPlay, &PictureButton::MouseUp, &TForm1::ImPlayMouseUp);
    Bind(ImPause, &PictureButton::MouseDown, &TForm1::ImPauseMouseDown);
    Bind(ImPause, &PictureButton::Click, &TForm1::ImPauseClick);
    Bind(ImPause, &PictureButton::MouseUp, &TForm1::ImPauseMouseUp);
    Bind(ImStop, &PictureButton::MouseDown, &TForm1::ImStopMouseDown);
    Bind(ImStop, &PictureButton::Click, &TForm1::ImStopClick);
    Bind(ImStop, &PictureButton::MouseUp, &TForm1::ImStopMouseUp);
    Bind(ImRew, &PictureButton::MouseDown, &TForm1::ImRewMouseDown);
    Bind(ImRew, &PictureButton::MouseUp, &TForm1::ImRewMouseUp);
    Bind(ImFF, &PictureButton::MouseDown, &TForm1::ImFFMouseDown);
    Bind(ImFF, &PictureButton::MouseUp, &TForm1::ImFFMouseUp);
    Bind(ImPrev, &PictureButton::MouseDown, &TForm1::ImPrevMouseDown);
    Bind(ImPrev, &PictureButton::Click, &TForm1::ImPrevClick);
    Bind(ImPrev, &PictureButton::MouseUp, &TForm1::ImPrevMouseUp);
    Bind(ImNext, &PictureButton::MouseDown, &TForm1::ImNextMouseDown);
    Bind(ImNext, &PictureButton::Click, &TForm1::ImNextClick);
    Bind(ImNext, &PictureButton::MouseUp, &TForm1::ImNextMouseUp);
    Bind(TrackBar1, &TYTrackBar::MouseDown, &TForm1::TrackBar1MouseDown);
    Bind(TrackBar1, &TYTrackBar::MouseUp, &TForm1::TrackBar1MouseUp);
    // The handler is wrapped in RunHandler, so an error from ListView1DblClick reaches the error
    // box like those of the bound handlers.
    new DoubleClickFilter(ListView1->viewport(),
                          [this] { RunHandler([this] { ListView1DblClick(); }); });

    Bind(Play1, &QAction::triggered, &TForm1::Play1Click);
    Bind(Stop1, &QAction::triggered, &TForm1::Stop1Click);
    Bind(Pause1, &QAction::triggered, &TForm1::Pause1Click);
    Bind(Next1, &QAction::triggered, &TForm1::Next1Click);
    Bind(Prev1, &QAction::triggered, &TForm1::Prev1Click);
    Bind(FF1, &QAction::triggered, &TForm1::FF1Click);
    Bind(Rew1, &QAction::triggered, &TForm1::Rew1Click);

    // The mode button's release goes to BtnModeMouseUp; its menu is opened separately by the
    // right-click and key connections made in CreateMenus.
    Bind(BtnMode, &TSpeedButton::MouseUp, &TForm1::BtnModeMouseUp);
    Bind(Normal1, &QAction::triggered, &TForm1::Normal1Click);
    Bind(Shuffle1, &QAction::triggered, &TForm1::Shuffle1Click);
    Bind(Repeat1, &QAction::triggered, &TForm1::Repeat1Click);

    // Timer1Tick sends the tick's own errors to the error box while still guarding it.
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Tick);
    connect(MediaPlayer1, &TMediaPlayer::TrackEnded, this, &TForm1::MediaPlayer1TrackEnd);
    Bind(MediaPlayer1, &TMediaPlayer::VolumeChangedOutside, &TForm1::MediaPlayer1VolumeChange);
    Bind(MediaPlayer1, &TMediaPlayer::OutputLost, &TForm1::MediaPlayer1OutputLost);

    // Whatever changes the rows changes which file follows the playing track.
    PlaylistModel* rows = &ListView1->Model();
    // One lambda serves all six model signals, so any insertion, removal, move, reset, relayout or
    // cell edit recomputes the hint. For example, removing the row after the playing one changes
    // which file follows.
    const auto rehint = [this] { UpdateNextHint(); };
    connect(rows, &QAbstractItemModel::rowsInserted, this, rehint);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, rehint);
    connect(rows, &QAbstractItemModel::rowsMoved, this, rehint);
    connect(rows, &QAbstractItemModel::modelReset, this, rehint);
    connect(rows, &QAbstractItemModel::layoutChanged, this, rehint);
    connect(rows, &QAbstractItemModel::dataChanged, this, rehint);
}
