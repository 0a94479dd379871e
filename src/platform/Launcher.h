#pragma once
// Starts other programs: always directly with an argument list, never through a shell.
#include <QString>
#include <QStringList>

class Launcher {
public:
    virtual ~Launcher() = default;
    // Full path of `program` when it is installed (searched on PATH), else an empty string.
    virtual QString findExecutable(const QString& program) const = 0;
    // Starts `program` with `arguments`, detached from this process. True when it started.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
};
