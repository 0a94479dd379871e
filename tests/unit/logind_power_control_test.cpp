// LogindPowerControl against a fake org.freedesktop.login1 on a private bus that this test
// starts. The process's system bus is pointed at that private bus before anything reaches
// the system bus, and every test first proves it is talking to it: the machine's real logind
// is never called.
#include "platform/LogindPowerControl.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusError>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// What logind's manager object answers, from a thread of its own so that the client's
// blocking calls on the test's main thread get their replies.
class FakeLogindManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    void answer(const QString& canPowerOff, bool acceptPowerOff) {
        QMutexLocker lock(&mutex_);
        canPowerOff_ = canPowerOff;
        accept_ = acceptPowerOff;
        powerOffCalls_.clear();
    }
    // The `interactive` argument of every PowerOff call received.
    QList<bool> powerOffCalls() const {
        QMutexLocker lock(&mutex_);
        return powerOffCalls_;
    }

public Q_SLOTS:
    QString CanPowerOff() {
        QMutexLocker lock(&mutex_);
        return canPowerOff_;
    }
    void PowerOff(bool interactive) {
        QMutexLocker lock(&mutex_);
        powerOffCalls_.append(interactive);
        if (!accept_) {
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Access denied"));
        }
    }

private:
    mutable QMutex mutex_;
    QString canPowerOff_ = QStringLiteral("yes"); // guarded by mutex_
    bool accept_ = true;                          // guarded by mutex_
    QList<bool> powerOffCalls_;                   // guarded by mutex_
};

const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kFakeConnection = QStringLiteral("tovix-fake-logind");

// A private dbus-daemon, the fake logind on it, and this process's system bus pointed at it.
struct PrivateSystemBus {
    // A D-Bus address takes no spaces; the default template would bring the application's.
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/tovix-bus-XXXXXX")};
    QProcess daemon;
    QByteArray address;
    QString marker; // a name only the private bus has
    QThread serviceThread;
    FakeLogindManager* manager = nullptr;
    QString failure; // why the bus could not be set up

    PrivateSystemBus() {
        if (!qEnvironmentVariableIsEmpty("DBUS_SYSTEM_BUS_ADDRESS")) {
            failure = QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS was already set");
            return;
        }
        const QString config = dir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) {
            failure = QStringLiteral("cannot write the bus configuration");
            return;
        }
        file.write(QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%1/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
                       .arg(dir.path())
                       .toUtf8());
        file.close();
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                      QStringLiteral("--print-address=1")});
        if (!daemon.waitForStarted(10000)) {
            failure = QStringLiteral("dbus-daemon did not start");
            return;
        }
        while (!daemon.canReadLine() && daemon.waitForReadyRead(10000)) {
        }
        address = daemon.readLine().trimmed();
        if (!address.startsWith("unix:path=" + dir.path().toUtf8())) {
            failure = QStringLiteral("dbus-daemon gave no private address: ") +
                      QString::fromUtf8(address + daemon.readAllStandardError());
            return;
        }
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);

        QDBusConnection bus =
            QDBusConnection::connectToBus(QString::fromUtf8(address), kFakeConnection);
        marker = QStringLiteral("org.tovix.test.b") + QUuid::createUuid().toString(QUuid::Id128);
        manager = new FakeLogindManager;
        serviceThread.setObjectName(QStringLiteral("fake-logind"));
        serviceThread.start();
        manager->moveToThread(&serviceThread);
        if (!bus.isConnected() || !bus.registerService(marker) ||
            !bus.registerObject(QStringLiteral("/org/freedesktop/login1"), manager,
                                QDBusConnection::ExportAllSlots) ||
            !bus.registerService(kLogind)) {
            failure = QStringLiteral("cannot set up the fake logind: ") + bus.lastError().message();
        }
    }

    ~PrivateSystemBus() {
        QDBusConnection::disconnectFromBus(kFakeConnection);
        serviceThread.quit();
        serviceThread.wait();
        delete manager;
        daemon.terminate();
        if (!daemon.waitForFinished(5000)) {
            daemon.kill();
            daemon.waitForFinished(5000);
        }
    }

    // Empty when the system bus this process reaches is the private one; else why not.
    QString checkSystemBusIsPrivate() const {
        if (!failure.isEmpty()) {
            return failure;
        }
        if (qgetenv("DBUS_SYSTEM_BUS_ADDRESS") != address) {
            return QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS does not name the private bus");
        }
        QDBusConnection system = QDBusConnection::systemBus();
        if (!system.isConnected() || !system.interface()->isServiceRegistered(marker).value()) {
            return QStringLiteral("the system bus is not the private bus");
        }
        return {};
    }
};

class LogindPowerControlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { bus = new PrivateSystemBus; }
    static void TearDownTestSuite() {
        delete bus;
        bus = nullptr;
    }
    void SetUp() override {
        // Refuse to run anything that could reach the machine's real logind.
        const QString problem = bus->checkSystemBusIsPrivate();
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    }

    static PrivateSystemBus* bus;
    LogindPowerControl power;
};

PrivateSystemBus* LogindPowerControlTest::bus = nullptr;

TEST_F(LogindPowerControlTest, AcceptedPowerOffIsOneNonInteractiveCall) {
    bus->manager->answer(QStringLiteral("yes"), true);
    EXPECT_TRUE(power.powerOff());
    EXPECT_EQ(bus->manager->powerOffCalls(), QList<bool>{false});
}

TEST_F(LogindPowerControlTest, RefusedPowerOffIsFalse) {
    bus->manager->answer(QStringLiteral("yes"), false);
    EXPECT_FALSE(power.powerOff());
    EXPECT_EQ(bus->manager->powerOffCalls(), QList<bool>{false});
}

TEST_F(LogindPowerControlTest, CanPowerOffOnlyWhenPolkitNeedsNoPassword) {
    const struct {
        QString answer;
        bool can;
    } cases[] = {
        {QStringLiteral("yes"), true},
        {QStringLiteral("challenge"), false},
        {QStringLiteral("no"), false},
        {QStringLiteral("na"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        bus->manager->answer(c.answer, true);
        EXPECT_EQ(power.canPowerOff(), c.can);
        EXPECT_TRUE(bus->manager->powerOffCalls().isEmpty());
    }
}

TEST_F(LogindPowerControlTest, NoLogindOnTheBusIsFalse) {
    bus->manager->answer(QStringLiteral("yes"), true);
    QDBusConnection fake(kFakeConnection);
    ASSERT_TRUE(fake.unregisterService(kLogind));
    const bool can = power.canPowerOff();
    const bool off = power.powerOff();
    ASSERT_TRUE(fake.registerService(kLogind));
    EXPECT_FALSE(can);
    EXPECT_FALSE(off);
    EXPECT_TRUE(bus->manager->powerOffCalls().isEmpty());
}

} // namespace

#include "logind_power_control_test.moc"
