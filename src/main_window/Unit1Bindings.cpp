// Binds the handlers to the events of the window's controls, menus and timers. A handler is
// bound with Bind() or run through RunHandler(), so that an error escaping it reaches the error
// box; the few plain connect() calls run something that raises nothing (ending the program,
// the next-track hint) or guard themselves (Timer1Tick, MediaPlayer1TrackEnd).
#include "main_window/Unit1.h"
#include "playlist/TListView.h"
#include "widgets/TSpeedButton.h"
#include "widgets/TSpinEdit.h"
#include "widgets/TTrackBar.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

void TForm1::BindHandlers() {
    // Main window.
    Bind(BitBtn2, &QPushButton::clicked, &TForm1::BitBtn2Click);
    Bind(Exit1, &QAction::triggered, &TForm1::Exit1Click);

    // Playlist: adding, files, editing.
    Bind(SavePlaylistToFile1, &QAction::triggered, &TForm1::SavePlaylistToFile1Click);
    Bind(LoadPlaylistFromFile1, &QAction::triggered, &TForm1::LoadPlaylistFromFile1Click);
    Bind(BitBtn1, &QPushButton::clicked, &TForm1::BitBtn1Click);
    Bind(OpenFile1, &QAction::triggered, &TForm1::OpenFile1Click);
    Bind(SelectDirectory1, &QAction::triggered, &TForm1::SelectDirectory1Click);
    Bind(ListView1, &TListView::DragOver, &TForm1::ListView1DragOver);
    Bind(ListView1, &TListView::DragDrop, &TForm1::ListView1DragDrop);
    Bind(RemoveFromList1, &QAction::triggered, &TForm1::RemoveFromList1Click);
    Bind(ClearAll1, &QAction::triggered, &TForm1::ClearAll1Click);
    Bind(ChangeListColour1, &QAction::triggered, &TForm1::ChangeListColour1Click);
    Bind(ChangeFontColour1, &QAction::triggered, &TForm1::ChangeFontColour1Click);

    // Playback: transport, play modes, tick, volume.
    BindPlayback(); // Unit1PlaybackBindings.cpp

    // Session and reset. The check item flips itself when triggered; the handler does the
    // flipping, so the action's own flip is undone first.
    connect(LoadLastSessionatstart1, &QAction::triggered, this, [this](bool checked) {
        LoadLastSessionatstart1->setChecked(!checked);
        RunHandler([this] { LoadLastSessionatstart1Click(); });
    });
    Bind(Reset1, &QAction::triggered, &TForm1::Reset1Click);
    // The end of the desktop session ends the program at once, without the close handler.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { EndWithoutClose(); });

    // Volume and mixer.
    Bind(TrackBar2, &TTrackBar::Change, &TForm1::TrackBar2Change);
    Bind(VolUp1, &QAction::triggered, &TForm1::VolUp1Click);
    Bind(VolDown1, &QAction::triggered, &TForm1::VolDown1Click);
    Bind(OpenVolumeMixer1, &QAction::triggered, &TForm1::OpenVolumeMixer1Click);

    // Shutdown countdown and total duration.
    Bind(SpeedButton1, &QToolButton::clicked, &TForm1::SpeedButton1Click);
    Bind(SpeedButton2, &QToolButton::clicked, &TForm1::SpeedButton2Click);
    // Return in a field arms the countdown, as Enable does.
    for (TSpinEdit* field : {SpinEdit1, SpinEdit2, SpinEdit3}) {
        Bind(field, &TSpinEdit::Entered, &TForm1::SpeedButton1Click);
    }
    Bind(Timer2, &QTimer::timeout, &TForm1::Timer2Timer);
    Bind(InsertTotalDuration1, &QAction::triggered, &TForm1::InsertTotalDuration1Click);

    // Notices and the about window.
    Bind(About1, &QAction::triggered, &TForm1::About1Click);
}
