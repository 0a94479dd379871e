/*
 * Chooses and creates the folder for the program's files: the executable's own folder when the
 * process can write there and it is not the bin folder of an installed copy, otherwise the tovix
 * folder under the XDG config home. MakeFilesFolder creates the chosen folder with access for its
 * owner only.
 */
#include "platform/FilesFolder.h"

#include "framework/InstallLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An installed copy: <prefix>/bin/tovix with its modules in <prefix>/lib/tovix/.
bool isInstallationBin(const QString& exeDir) {
    return QFileInfo(exeDir).fileName() == QLatin1String("bin") &&
           QFileInfo(InstalledModuleFolder(exeDir)).isDir();
}

} // namespace

bool FolderIsWritable(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return false;
    }
    if (::access(path.constData(), W_OK | X_OK) != 0) {
        return false;
    }
    // For root, access() grants write regardless of the mode bits, so a folder with no write bit
    // at all, such as mode 0555, is refused here.
    if (::geteuid() == 0) {
        return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    }
    return true;
}

QString ChooseFilesFolder(const QString& exeDir, const QString& xdgConfigHome,
                          const QString& home) {
    if (FolderIsWritable(exeDir) && !isInstallationBin(exeDir)) {
        return exeDir;
    }
    QString base = xdgConfigHome;
    // An empty or relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules require,
    // and ~/.config is used instead.
    if (!QDir::isAbsolutePath(base)) {
        base = home + QStringLiteral("/.config");
    }
    while (base.size() > 1 && base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    return base + QStringLiteral("/tovix");
}

QString ChooseFilesFolder(const QString& exeDir) {
    return ChooseFilesFolder(exeDir, qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath());
}

bool MakeFilesFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (info.isDir()) {
        return true;
    }
    if (!QDir().mkpath(info.absolutePath())) {
        return false;
    }
    // Private to the user: mode 0700 (the umask could only take bits away; chmod makes sure).
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0) {
        // mkdir can fail because the folder appeared after the isDir check above; it then still
        // counts as made.
        return QFileInfo(folder).isDir();
    }
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    return true;
}
