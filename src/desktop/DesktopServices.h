#pragma once
// The desktop services of the running program, started once the main window has been
// painted for the first time, so that start-up does not wait for the session bus: the
// MPRIS2 player (MprisService.h). A missing session bus, or one that refuses the names, is
// passed over without a word.
class TForm1;

void StartDesktopServicesWhenShown(TForm1& form);
