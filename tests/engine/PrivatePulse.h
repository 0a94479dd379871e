#pragma once
// A PulseAudio daemon of the test's own: no hardware, one null sink "tovix_test" whose monitor
// the test records, a socket and all state in a temporary folder, no shared memory. Stopped by
// its process id when the object goes.
#include "engine/ServerProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

class PrivatePulse {
public:
    static constexpr const char* kSink = "tovix_test";

    // Starts the daemon and waits until it answers. False when it cannot be started here.
    bool start() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dir_.filePath("home"));
        env.insert("XDG_RUNTIME_DIR", dir_.filePath("runtime"));
        env.insert("XDG_CONFIG_HOME", dir_.filePath("config"));
        env.insert("PULSE_RUNTIME_PATH", dir_.filePath("runtime"));
        env.insert("PULSE_STATE_PATH", dir_.filePath("state"));
        env.insert("PULSE_COOKIE", dir_.filePath("cookie"));
        env.remove("PULSE_SERVER");
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        daemon_.setProcessEnvironment(env);
        daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        daemon_.setStandardOutputFile(QProcess::nullDevice());
        daemon_.start(
            "pulseaudio",
            {"--daemonize=no", "-n", "--use-pid-file=no", "--exit-idle-time=-1",
             "--disable-shm=yes", "--log-target=stderr", "--log-level=error",
             "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket(),
             QStringLiteral("--load=module-null-sink sink_name=%1 rate=44100").arg(kSink)});
        if (!daemon_.waitForStarted(5000))
            return false;
        return QTest::qWaitFor(
                   [this] {
                       return daemon_.state() != QProcess::Running ||
                              pactl({"info"}).contains("Server String");
                   },
                   10000) &&
               daemon_.state() == QProcess::Running;
    }

    ~PrivatePulse() { stop(); }

    // Stops the daemon (SIGTERM to its pid, then SIGKILL) and waits for it.
    void stop() { stopServerProcess(daemon_); }

    QString socket() const { return dir_.filePath("native"); }
    QString server() const { return "unix:" + socket(); }
    const QTemporaryDir& dir() const { return dir_; }

    // What a client tool needs to reach this daemon.
    QProcessEnvironment clientEnvironment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PULSE_SERVER", server());
        env.insert("PULSE_COOKIE", dir_.filePath("cookie"));
        env.insert("HOME", dir_.filePath("home"));
        return env;
    }

    // Runs a client tool against this daemon; returns its standard output.
    QByteArray run(const QString& program, const QStringList& args, int timeoutMs = 10000) const {
        return runClientTool(clientEnvironment(), program, args, timeoutMs);
    }
    QByteArray pactl(const QStringList& args) const { return run("pactl", args); }

private:
    // No spaces in the path: it goes into the daemon's module arguments.
    QTemporaryDir dir_{QDir::tempPath() + "/tovix-pulse-XXXXXX"};
    QProcess daemon_;
};
