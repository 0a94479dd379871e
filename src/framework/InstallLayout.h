#pragma once
// Where an installation (cmake --install, the package) puts the program's modules: in
// <prefix>/lib/tovix/ beside the <prefix>/bin/ that holds the program. src/CMakeLists.txt
// installs them there and gives this file the folder, so the two cannot disagree. Pure.
#include <QString>

// The module folder of the installation whose bin/ is `exeDir` ("/usr/bin" gives
// "/usr/lib/tovix"), whether or not there is one.
QString InstalledModuleFolder(const QString& exeDir);
