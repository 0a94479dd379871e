#include "playback/DeviceUnits.h"

int DeviceUnitsPerSecond(const QByteArray& path) {
    // The extension as ExtensionOf gives it, compared in place without its copy: the playback
    // tick asks every second.
    const qsizetype dot = path.lastIndexOf('.');
    const bool midi = dot > path.lastIndexOf('/') &&
                      QByteArrayView(path).sliced(dot).compare(".MID", Qt::CaseInsensitive) == 0;
    return midi ? 8 : 1000;
}

std::int64_t DeviceUnitsToMs(const QByteArray& path, std::int64_t units) {
    const int perSecond = DeviceUnitsPerSecond(path);
    return perSecond == 1000 ? units : units / perSecond * 1000;
}
