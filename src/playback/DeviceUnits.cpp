#include "playback/DeviceUnits.h"

#include "playlist/PathRules.h"

int DeviceUnitsPerSecond(const QByteArray& path) {
    return UpperAscii(ExtensionOf(path)) == QByteArrayLiteral(".MID") ? 8 : 1000;
}

std::int64_t DeviceUnitsToMs(const QByteArray& path, std::int64_t units) {
    const int perSecond = DeviceUnitsPerSecond(path);
    return perSecond == 1000 ? units : units / perSecond * 1000;
}
