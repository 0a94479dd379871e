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
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>
#include <optional>

namespace {

// What logind's manager object answers, from a thread of its own. A held PowerOff call
// keeps that thread in the call until the test lets it answer, as a logind that hangs does.
class FakeLogindManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    void answer(bool acceptPowerOff, bool hold = false) {
        QMutexLocker lock(&mutex_);
        accept_ = acceptPowerOff;
        hold_ = hold;
        powerOffCalls_.clear();
    }
    // Lets a held call answer.
    void release() { released_.release(); }
    // The `interactive` argument of every PowerOff call received.
    QList<bool> powerOffCalls() const {
        QMutexLocker lock(&mutex_);
        return powerOffCalls_;
    }

public Q_SLOTS:
    void PowerOff(bool interactive) {
        bool hold = false;
        {
            QMutexLocker lock(&mutex_);
            powerOffCalls_.append(interactive);
            hold = hold_;
        }
        if (hold) {
            released_.acquire();
        }
        QMutexLocker lock(&mutex_);
        if (!accept_) {
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Access denied"));
        }
    }

private:
    mutable QMutex mutex_;
    bool accept_ = true;        // guarded by mutex_
    bool hold_ = false;         // guarded by mutex_
    QList<bool> powerOffCalls_; // guarded by mutex_
    QSemaphore released_;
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

// The answer `done` hears of one request; nullopt when none came within 10 s.
std::optional<bool> requestAndWait(LogindPowerControl& power) {
    std::optional<bool> accepted;
    power.requestPowerOff([&](bool a) { accepted = a; });
    EXPECT_FALSE(accepted.has_value()) << "answered inside the call";
    EXPECT_TRUE(QTest::qWaitFor([&] { return accepted.has_value(); }, 10'000));
    return accepted;
}

TEST_F(LogindPowerControlTest, AcceptedPowerOffIsOneNonInteractiveCall) {
    bus->manager->answer(true);
    EXPECT_EQ(requestAndWait(power), true);
    EXPECT_EQ(bus->manager->powerOffCalls(), QList<bool>{false});
}

TEST_F(LogindPowerControlTest, RefusedPowerOffIsFalse) {
    bus->manager->answer(false);
    EXPECT_EQ(requestAndWait(power), false);
    EXPECT_EQ(bus->manager->powerOffCalls(), QList<bool>{false});
}

TEST_F(LogindPowerControlTest, AHangingLogindHoldsUpNothing) {
    bus->manager->answer(true, /*hold=*/true);
    std::optional<bool> accepted;
    power.requestPowerOff([&](bool a) { accepted = a; });
    // Back here while logind sits in the call: this thread's events run meanwhile.
    const bool arrived =
        QTest::qWaitFor([&] { return !bus->manager->powerOffCalls().isEmpty(); }, 10'000);
    EXPECT_TRUE(arrived);
    EXPECT_FALSE(accepted.has_value());
    bus->manager->release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return accepted.has_value(); }, 10'000));
    EXPECT_EQ(accepted, true);
}

TEST_F(LogindPowerControlTest, NoLogindOnTheBusIsFalse) {
    bus->manager->answer(true);
    QDBusConnection fake(kFakeConnection);
    ASSERT_TRUE(fake.unregisterService(kLogind));
    const std::optional<bool> accepted = requestAndWait(power);
    ASSERT_TRUE(fake.registerService(kLogind));
    EXPECT_EQ(accepted, false);
    EXPECT_TRUE(bus->manager->powerOffCalls().isEmpty());
}

} // namespace

#include "logind_power_control_test.moc"
