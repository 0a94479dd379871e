// The transport key faces: bevelled keys with their label painted in, raised or sunk.
#pragma once

#include <QImage>
#include <QString>

enum class KeyTone { Dark, Light };

struct KeyFace {
    QString label; // the word painted on the key
    KeyTone tone;  // Dark: 50 x 32, white label; Light: 50 x 20, black label
};

// Draws the key at its size, raised (the rest picture) or sunk in (the active picture).
// Every pixel is a neutral grey, so the result fits a 256-entry palette exactly.
QImage drawKeyFace(const KeyFace& face, bool sunk);
