// A stand-in for systemd-logind's manager object, for the end-to-end tests: it owns
// org.freedesktop.login1 on the system bus that DBUS_SYSTEM_BUS_ADDRESS names (the
// harness's private bus), answers CanPowerOff with "yes", accepts every PowerOff (or, with
// "silent", never answers it, as a logind that hangs) and writes one line per call to a log:
//   fake_logind <log file> <settings file> [silent]
//   log lines: "ready", "CanPowerOff", "PowerOff interactive=<true|false> settings=<yes|no>"
// where settings tells whether the settings file existed when the PowerOff call arrived.
// It never calls anything itself.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QFile>
#include <QObject>
#include <cstdio>

namespace {

class FakeLogindManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    FakeLogindManager(const QString& logPath, QString settingsPath, bool silent)
        : log_(logPath), settingsPath_(std::move(settingsPath)), silent_(silent) {}
    bool openLog() { return log_.open(QIODevice::WriteOnly | QIODevice::Append); }
    void write(const QByteArray& line) {
        log_.write(line + '\n');
        log_.flush();
    }

public Q_SLOTS:
    QString CanPowerOff() {
        write("CanPowerOff");
        return QStringLiteral("yes");
    }
    void PowerOff(bool interactive) {
        write(QByteArray("PowerOff interactive=") + (interactive ? "true" : "false") +
              " settings=" + (QFile::exists(settingsPath_) ? "yes" : "no"));
        if (silent_) {
            setDelayedReply(true); // and no reply ever follows
        }
    }

private:
    QFile log_;
    QString settingsPath_;
    bool silent_;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool silent = argc == 4 && qstrcmp(argv[3], "silent") == 0;
    if ((argc != 3 && !silent) || qEnvironmentVariableIsEmpty("DBUS_SYSTEM_BUS_ADDRESS")) {
        std::fprintf(stderr, "usage: DBUS_SYSTEM_BUS_ADDRESS=<private bus> fake_logind "
                             "<log file> <settings file> [silent]\n");
        return 2;
    }
    FakeLogindManager manager(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                              silent);
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!manager.openLog() || !bus.isConnected() ||
        !bus.registerObject(QStringLiteral("/org/freedesktop/login1"), &manager,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.login1"))) {
        std::fprintf(stderr, "fake_logind: cannot serve on the bus\n");
        return 1;
    }
    manager.write("ready");
    return QCoreApplication::exec();
}

#include "fake_logind.moc"
