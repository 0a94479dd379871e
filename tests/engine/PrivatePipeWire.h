#pragma once
// A PipeWire of the test's own, as desktops run it: pipewire, the WirePlumber session manager
// (which stores and restores stream volumes) and pipewire-pulse, on a private D-Bus session bus,
// with a null sink "tovix_test" as the default output. Runtime, configuration and state in a
// temporary folder; every process stopped by its id when the object goes. The same calls as
// PrivatePulse, so a test can run over either.
#include "engine/ServerProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

class PrivatePipeWire {
public:
    static constexpr const char* kSink = "tovix_test";

    // Starts the bus (once) and the three servers, and waits until the null sink is the
    // default output. False when they cannot be started here.
    bool start() {
        for (const char* sub : {"runtime", "config", "state", "home"})
            QDir().mkpath(dir_.filePath(sub));
        QFile::setPermissions(dir_.filePath("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!bus_) {
            bus_ = launch("dbus-daemon", {"--session", "--nofork", "--nopidfile",
                                          "--address=unix:path=" + dir_.filePath("bus")});
            if (!bus_ ||
                !QTest::qWaitFor([&] { return QFile::exists(dir_.filePath("bus")); }, 10000))
                return false;
        }
        stop();
        if (!launchServer("pipewire") ||
            !QTest::qWaitFor([&] { return QFile::exists(dir_.filePath("runtime/pipewire-0")); },
                             10000) ||
            !launchServer("wireplumber") || !launchServer("pipewire-pulse")) {
            qWarning("pipewire does not start");
            return false;
        }
        if (!QTest::qWaitFor([&] { return pactl({"info"}).contains("Server String"); }, 10000)) {
            qWarning("pipewire-pulse does not answer");
            return false;
        }
        pactl({"load-module", "module-null-sink", QStringLiteral("sink_name=%1").arg(kSink)});
        if (!QTest::qWaitFor(
                [&] {
                    return pactl({"list", "short", "sinks"}).contains(kSink);
                },
                10000))
            return false;
        pactl({"set-default-sink", kSink});
        return QTest::qWaitFor([&] { return pactl({"get-default-sink"}).trimmed() == kSink; },
                               10000);
    }

    ~PrivatePipeWire() {
        stop();
        if (bus_) {
            bus_->terminate();
            bus_->waitForFinished(5000);
        }
    }

    // Stops the three servers, the last started first (SIGTERM, then SIGKILL); the bus and
    // WirePlumber's stored state stay for the next start().
    void stop() {
        while (!servers_.empty()) {
            stopServerProcess(*servers_.back());
            servers_.pop_back();
        }
    }

    QString server() const { return "unix:" + dir_.filePath("runtime/pulse/native"); }

    // What a client tool needs to reach this server.
    QProcessEnvironment clientEnvironment() const {
        QProcessEnvironment env = environment();
        env.insert("PULSE_SERVER", server());
        return env;
    }

    // Runs a client tool against this server; returns its standard output.
    QByteArray run(const QString& program, const QStringList& args, int timeoutMs = 10000) const {
        return runClientTool(clientEnvironment(), program, args, timeoutMs);
    }
    QByteArray pactl(const QStringList& args) const { return run("pactl", args); }

private:
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dir_.filePath("home"));
        env.insert("XDG_RUNTIME_DIR", dir_.filePath("runtime"));
        env.insert("XDG_CONFIG_HOME", dir_.filePath("config"));
        env.insert("XDG_STATE_HOME", dir_.filePath("state"));
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir_.filePath("bus"));
        env.remove("PULSE_SERVER");
        env.remove("PULSE_RUNTIME_PATH");
        env.remove("PIPEWIRE_REMOTE");
        return env;
    }

    bool launchServer(const QString& program) {
        auto p = launch(program, {});
        if (!p)
            return false;
        servers_.push_back(std::move(p));
        return true;
    }

    std::unique_ptr<QProcess> launch(const QString& program, const QStringList& args) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(environment());
        p->setStandardOutputFile(QProcess::nullDevice());
        p->setStandardErrorFile(dir_.filePath(program + ".log"), QIODevice::Append);
        p->start(program, args);
        if (!p->waitForStarted(5000))
            return nullptr;
        return p;
    }

    QTemporaryDir dir_{QDir::tempPath() + "/tovix-pipewire-XXXXXX"};
    std::unique_ptr<QProcess> bus_;
    std::vector<std::unique_ptr<QProcess>> servers_;
};
