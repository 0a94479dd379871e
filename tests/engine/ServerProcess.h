#pragma once
// What the tests' private sound servers (PrivatePulse.h, PrivatePipeWire.h) share: running a
// client tool against one, and stopping one of their processes.
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Runs `program` with `args` in `env` and returns its standard output; one that has not ended
// after `timeoutMs` is killed.
inline QByteArray runClientTool(const QProcessEnvironment& env, const QString& program,
                                const QStringList& args, int timeoutMs = 10000) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    return p.readAllStandardOutput();
}

// Stops a server process by its id (SIGTERM, then SIGKILL after 5 s) and waits for it.
inline void stopServerProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}
