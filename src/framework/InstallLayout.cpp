/*
 * Appends the build-given module folder to exeDir's parent, then normalizes the path.
 */
#include "framework/InstallLayout.h"

#include <QDir>

QString InstalledModuleFolder(const QString& exeDir) {
    return QDir::cleanPath(exeDir + QStringLiteral("/../") + QStringLiteral(TOVIX_MODULE_DIR));
}
