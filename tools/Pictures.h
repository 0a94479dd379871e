// The small pictures besides the transport keys: the folder of the File button, the
// program icon and the three notice pictures of the balloon.
#pragma once

#include <QImage>

// 16 x 16 yellow folder on a transparent background, times `scale` (1 or 2).
QImage drawFolder(int scale = 1);

// The dark rotary control knob with alpha, `size` pixels square (48 for the window; the
// desktop's icon theme takes 16 to 256). Its design is in KnobDesign.h.
QImage drawKnobIcon(int size = 48);

enum class Notice { Info, Error, Warning };

// 16 x 16 notice picture on the balloon's background colour (255, 255, 225), times `scale`.
QImage drawNotice(Notice kind, int scale = 1);
