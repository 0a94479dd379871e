#include "playback/DeviceUnits.h"

QByteArray FileExtension(const QByteArray& path) {
    const qsizetype dot = path.lastIndexOf('.');
    if (dot < 0 || dot < path.lastIndexOf('/')) {
        return {};
    }
    return path.mid(dot).toUpper();
}

bool IsMidiFileName(const QByteArray& path) {
    return FileExtension(path) == QByteArrayLiteral(".MID");
}

int DeviceUnitsPerSecond(const QByteArray& path) {
    return IsMidiFileName(path) ? 8 : 1000;
}
