// Activation and close of the main window: the start-up arguments, the last session, and
// the settings and session files written at close.
#include "main_window/Unit1.h"

void TForm1::FormActivate() {}

void TForm1::FormClose() {}
