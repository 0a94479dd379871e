#pragma once
// What screen readers say of the main window's controls (Qt accessibility, which the desktop
// reaches through AT-SPI): a name and a description for every picture button, the mode
// button, the two sliders, the countdown fields and buttons. The pictures become buttons,
// the sliders say their value in percent ("Volume, 15 percent") and the mode button its mode
// ("Play mode, Normal"), read afresh each time they are asked.
class TForm1;

void MakeAccessible(TForm1& form);
