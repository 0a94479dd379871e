// The transport key faces: bevelled keys with their label painted in, raised or sunk.
#pragma once

#include <QImage>
#include <QString>

enum class KeyTone { Dark, Light };

struct KeyFace {
    QString label; // the word painted on the key
    KeyTone tone;  // Dark: 50 x 32, white label; Light: 50 x 20, black label
};

// Draws the key at its size times `scale` (1, or 2 for screens of twice the density),
// raised (the rest picture) or sunk in (the active picture). At scale 2 every line of the
// bevel is two pixels and the label is set at twice the size, so the key looks the same,
// only sharper. Every pixel is a neutral grey, so the result fits a 256-entry palette.
QImage drawKeyFace(const KeyFace& face, bool sunk, int scale = 1);
