#pragma once
// What screen readers say of the main window's controls (Qt accessibility, which the desktop
// reaches through AT-SPI): a name and a description for every picture button, the mode
// button, the two sliders, the countdown fields and buttons, and the status bar. The window is
// a frame. The pictures and the mode button are buttons that offer "Press"; the sliders say
// their value in percent ("Volume, 15 percent") and take one a screen reader writes (the seek
// bar then seeks as a drag of its thumb would); the mode button says its mode ("Play mode,
// Normal"); the status bar's three panels are texts of their own (length, position, time
// left). All is read afresh each time it is asked.
class TForm1;

void MakeAccessible(TForm1& form);
