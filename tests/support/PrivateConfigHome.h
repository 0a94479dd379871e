#pragma once
// For test programs that open Qt's own file dialogs, which remember their state in the
// user's settings folder: a global `const PrivateConfigHome configHome;` in the test file
// points that folder into a temporary one before the application object is made.
#include <QFile>
#include <QTemporaryDir>

struct PrivateConfigHome {
    QTemporaryDir dir;
    PrivateConfigHome() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path())); }
};
