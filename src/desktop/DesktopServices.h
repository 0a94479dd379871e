#pragma once
// The desktop services of the running program, started once the main window has been
// painted for the first time, so that start-up does not wait for them: the MPRIS2 player
// (MprisService.h). A missing session bus, or one that refuses the names, is passed over
// without a word.
class QWidget;
class PlayerWindow;

// `window` is the widget whose first paint is waited for; `player` what the services drive.
void StartDesktopServicesWhenShown(QWidget& window, PlayerWindow& player);
