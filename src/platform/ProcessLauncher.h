#pragma once
// Starts programs with QProcess, directly with an argument list (never through a shell).
#include "platform/Launcher.h"

class ProcessLauncher : public Launcher {
public:
    QString findExecutable(const QString& program) const override;
    bool startDetached(const QString& program, const QStringList& arguments) override;
};
