#pragma once
// The pictures compiled into the program (skin, notice pictures, icon), found by name
// without regard to case ("play1" and "PLAY1" are the same picture).
#include <QPixmap>
#include <QString>

// The picture called `name`, or a null pixmap when there is none.
QPixmap LoadSkinPicture(const QString& name);
