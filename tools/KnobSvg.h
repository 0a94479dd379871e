// The icon's knob (KnobDesign.h) as a scalable vector picture, for the desktop's icon theme.
#pragma once

#include <QByteArray>

QByteArray knobSvg();
