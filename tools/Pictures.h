// The small pictures besides the transport keys: the folder of the File button, the
// program icon and the three notice pictures of the balloon.
#pragma once

#include <QImage>

// 16 x 16 yellow folder on a transparent background.
QImage drawFolder();

// 48 x 48 dark rotary control knob with alpha.
QImage drawKnobIcon();

enum class Notice { Info, Error, Warning };

// 16 x 16 notice picture on the balloon's background colour (255, 255, 225).
QImage drawNotice(Notice kind);
