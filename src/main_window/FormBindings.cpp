// Binds the handlers to the events of the window's controls, menus and timers. Every binding
// goes through Bind(), so that an error escaping a handler reaches the error box.
#include "main_window/Unit1.h"

#include <QAction>
#include <QPushButton>

void TForm1::BindHandlers() {
    // Main window.
    Bind(BitBtn2, &QPushButton::clicked, &TForm1::BitBtn2Click);
    Bind(Exit1, &QAction::triggered, &TForm1::Exit1Click);

    // Playlist: adding, files, editing.

    // Playback: transport, play modes, tick, volume.
    BindPlayback(); // src/playback/PlaybackBindings.cpp

    // Session and reset.

    // Shutdown countdown and total duration.

    // Notices and the about window.
}
