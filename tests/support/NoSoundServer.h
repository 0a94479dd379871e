#pragma once
// Keeps a test process away from the developer's sound server: PULSE_SERVER names a socket
// that does not exist, so the engine falls back to its null output, and libpulse keeps its
// cookie and client configuration in a temporary folder instead of the home folder.
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

inline void UseNoSoundServer() {
    static QTemporaryDir nowhere;
    qputenv("PULSE_SERVER", QFile::encodeName("unix:" + nowhere.filePath("no-server")));
    qputenv("PULSE_COOKIE", QFile::encodeName(nowhere.filePath("cookie")));
    qputenv("PULSE_CLIENTCONFIG", QFile::encodeName(nowhere.filePath("client.conf")));
}
