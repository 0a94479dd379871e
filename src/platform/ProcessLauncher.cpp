/*
 * Forwards both Launcher calls to Qt: QStandardPaths searches PATH, and QProcess starts the
 * program detached.
 */
#include "platform/ProcessLauncher.h"

#include <QProcess>
#include <QStandardPaths>

QString ProcessLauncher::findExecutable(const QString& program) const {
    return QStandardPaths::findExecutable(program);
}

bool ProcessLauncher::startDetached(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}
