// One player per session, on a private session bus: the first copy owns the name, a later
// copy hands its files (or a raise) to it and is told to end; a copy that finds the owner
// ending runs on its own and becomes the player once the other has gone. The first copy
// answers from a thread of its own, as it would from its own process.
#include "desktop/PlayerWindow.h"
#include "desktop/SingleInstance.h"
#include "support/PrivateSessionBus.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QEventLoop>
#include <QMutex>
#include <QMutexLocker>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// Records what is handed to it.
class RecordingWindow : public PlayerWindow {
public:
    Status status() const override { return Status::Stopped; }
    Order order() const override { return Order::Normal; }
    Track track() const override { return {}; }
    qint64 positionUs() const override { return 0; }
    double volume() const override { return 0; }
    bool ending() const override { return isEnding; }
    void play() override {}
    void pause() override {}
    void stop() override {}
    void next() override {}
    void previous() override {}
    bool seekToUs(qint64) override { return false; }
    void setOrder(Order) override {}
    void setVolumeStep(int) override {}
    void quit() override {}
    // A path named "/box" stands for a file whose error box is up for a while: the event loop
    // runs meanwhile, as under a modal message box.
    void openPaths(const QList<QByteArray>& paths) override {
        if (inOpen) {
            nested = true;
        }
        inOpen = true;
        {
            QMutexLocker lock(&mutex);
            opened.append(paths);
        }
        if (paths.contains("/box")) {
            QEventLoop box;
            QTimer::singleShot(300, &box, &QEventLoop::quit);
            box.exec();
        }
        inOpen = false;
    }
    void raise() override {
        QMutexLocker lock(&mutex);
        ++raised;
    }
    QList<QList<QByteArray>> openedNow() const {
        QMutexLocker lock(&mutex);
        return opened;
    }
    int raisedNow() const {
        QMutexLocker lock(&mutex);
        return raised;
    }

    std::atomic<bool> isEnding = false;
    std::atomic<bool> nested = false; // openPaths ran inside another openPaths
    bool inOpen = false;              // the first copy's thread only

private:
    mutable QMutex mutex;
    QList<QList<QByteArray>> opened; // guarded by mutex
    int raised = 0;                  // guarded by mutex
};

const QString kName = QStringLiteral("org.tovix.Tovix");

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(bus.address().isEmpty()) << "no private dbus-daemon";
        first = new SingleInstance(bus.connect(QStringLiteral("first")));
        ASSERT_FALSE(first->handOver({"/music/ignored.mp3"})); // nobody to hand over to
        first->serve(window);
        thread.setObjectName(QStringLiteral("first-copy"));
        window.moveToThread(&thread);
        first->moveToThread(&thread);
        thread.start();
    }
    void TearDown() override {
        thread.quit();
        thread.wait();
        delete first;
    }
    QString ownerOfName() {
        return bus.connect(QStringLiteral("observer")).interface()->serviceOwner(kName).value();
    }

    PrivateSessionBus bus;
    RecordingWindow window;
    SingleInstance* first = nullptr;
    QThread thread;
};

TEST_F(SingleInstanceTest, ALaterCopyHandsItsFilesOverAndEnds) {
    SingleInstance second(bus.connect(QStringLiteral("second")));
    const QByteArray notUtf8 = "/music/caf\xe9.mp3";
    ASSERT_TRUE(second.handOver({"relative/a.mp3", notUtf8}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.openedNow().isEmpty(); }, 5'000));
    const QByteArray here = QFile::encodeName(QDir::currentPath());
    EXPECT_EQ(window.openedNow(), (QList<QList<QByteArray>>{{here + "/relative/a.mp3", notUtf8}}));
    EXPECT_EQ(window.raisedNow(), 0);

    // Without files the running window comes to the front.
    SingleInstance third(bus.connect(QStringLiteral("third")));
    ASSERT_TRUE(third.handOver({}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.raisedNow() == 1; }, 5'000));
    EXPECT_EQ(window.openedNow().size(), 1);
}

// Two copies started at once while the first one's files bring up an error box: the second
// one's files wait until the box is gone, so boxes never stack and the list is not changed
// under one.
TEST_F(SingleInstanceTest, HandOversRunOneAtATime) {
    SingleInstance second(bus.connect(QStringLiteral("second")));
    SingleInstance third(bus.connect(QStringLiteral("third")));
    ASSERT_TRUE(second.handOver({"/box"}));
    ASSERT_TRUE(third.handOver({"/music/b.mp3"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.openedNow().size() == 2; }, 5'000));
    EXPECT_FALSE(window.nested);
    EXPECT_EQ(window.openedNow(), (QList<QList<QByteArray>>{{"/box"}, {"/music/b.mp3"}}));
}

// Reset's restart, or a start while the window closes: the ending copy takes nothing, and the
// new one becomes the player once the old one has left the bus.
TEST_F(SingleInstanceTest, ACopyThatFindsTheOwnerEndingRunsAndTakesTheNameAfterIt) {
    window.isEnding = true;
    QDBusConnection next = bus.connect(QStringLiteral("next"));
    SingleInstance instance(next);
    EXPECT_FALSE(instance.handOver({"/music/a.mp3"}));
    EXPECT_TRUE(window.openedNow().isEmpty());
    EXPECT_NE(ownerOfName(), next.baseService());

    // The first copy ends: its connection goes with its last user.
    thread.quit();
    thread.wait();
    delete first;
    first = nullptr;
    QDBusConnection::disconnectFromBus(QStringLiteral("first"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ownerOfName() == next.baseService(); }, 5'000));
}

TEST(SingleInstanceWithoutBus, EveryCopyRunsOnItsOwn) {
    SingleInstance instance(QDBusConnection(QStringLiteral("not-connected")));
    EXPECT_FALSE(instance.handOver({"/music/a.mp3"}));
}

} // namespace
