// The MPRIS2 player on a private session bus: every method runs the window's own command,
// every property reads (and where it may, writes) the window's state, and changes are
// signalled.
#include "PlaybackFixture.h"
#include "PrivateSessionBus.h"
#include "desktop/MprisService.h"
#include "widgets/TTrackBar.h"
#include "playback/TMediaPlayer.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QUrl>

namespace {

const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kName = QStringLiteral("org.mpris.MediaPlayer2.tovix");

class Mpris : public PlaybackTest {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        ASSERT_FALSE(bus.address().isEmpty()) << "no private dbus-daemon";
        service = new MprisService(f(), bus.connect(QStringLiteral("tovix-service")));
        ASSERT_TRUE(service->start());
        ASSERT_EQ(service->serviceName(), kName);
        client = bus.connect(QStringLiteral("tovix-client"));
        ASSERT_TRUE(client.isConnected());
        addTracks(3);
    }
    void TearDown() override {
        delete service;
        service = nullptr;
    }

    // A method call from another connection; the reply comes while this thread's event
    // loop runs the service.
    QDBusMessage call(const QString& interface, const QString& method, QVariantList args = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(kName, kPath, interface, method);
        message.setArguments(args);
        return client.call(message, QDBus::BlockWithGui, 10'000);
    }
    QVariant get(const QString& interface, const QString& property) {
        const QDBusMessage reply = call(QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("Get"), {interface, property});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    void set(const QString& property, const QVariant& value) {
        const QDBusMessage reply =
            call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
                 {kPlayer, property, QVariant::fromValue(QDBusVariant(value))});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }
    QVariantMap metadata() {
        const QVariant value = get(kPlayer, QStringLiteral("Metadata"));
        QVariantMap map;
        value.value<QDBusArgument>() >> map;
        return map;
    }
    // Runs a player command and waits until the window has run it (commands run on the
    // next turn of the event loop after the reply).
    void command(const QString& method, QVariantList args = {}) {
        const QDBusMessage reply = call(kPlayer, method, std::move(args));
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        bool done = false;
        QTimer::singleShot(0, [&] { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5'000));
    }
    void playRow(int row) {
        select(row);
        f().Play1Click();
    }
    std::optional<DeviceMode> mode() { return f().MediaPlayer1->Mode(); }

    PrivateSessionBus bus;
    MprisService* service = nullptr;
    QDBusConnection client{QString()};
};

TEST_F(Mpris, TheRootInterfaceDescribesThePlayer) {
    EXPECT_EQ(get(kRoot, QStringLiteral("Identity")).toString(), QStringLiteral("Tovix"));
    EXPECT_EQ(get(kRoot, QStringLiteral("DesktopEntry")).toString(), QStringLiteral("tovix"));
    EXPECT_TRUE(get(kRoot, QStringLiteral("CanQuit")).toBool());
    EXPECT_TRUE(get(kRoot, QStringLiteral("CanRaise")).toBool());
    EXPECT_FALSE(get(kRoot, QStringLiteral("HasTrackList")).toBool());
    EXPECT_EQ(get(kRoot, QStringLiteral("SupportedUriSchemes")).toStringList(),
              QStringList{QStringLiteral("file")});
    const QStringList types = get(kRoot, QStringLiteral("SupportedMimeTypes")).toStringList();
    for (const char* type : {"audio/mpeg", "audio/x-wav", "audio/x-ms-wma", "audio/midi",
                             "application/x-tovix-playlist"}) {
        EXPECT_TRUE(types.contains(QLatin1String(type))) << type;
    }
    for (const char* can :
         {"CanGoNext", "CanGoPrevious", "CanPlay", "CanPause", "CanSeek", "CanControl"}) {
        EXPECT_TRUE(get(kPlayer, QLatin1String(can)).toBool()) << can;
    }
    EXPECT_EQ(get(kPlayer, QStringLiteral("Rate")).toDouble(), 1.0);
}

TEST_F(Mpris, EveryTransportMethodRunsTheWindowsCommand) {
    struct Case {
        const char* name;
        std::function<void()> before;
        const char* method;
        std::optional<DeviceMode> mode; // the device afterwards
        int row;                        // CurrentIndex afterwards
        QString caption;
    };
    const Case cases[] = {
        {"Play starts the selected row", [&] { select(1); }, "Play", DeviceMode::Playing, 1,
         "t1.mp3"},
        {"Play resumes a pause",
         [&] {
             playRow(2);
             f().Pause1Click();
         },
         "Play", DeviceMode::Playing, 2, "t2.mp3"},
        {"Pause pauses", [&] { playRow(0); }, "Pause", DeviceMode::Paused, 0, "t0.mp3"},
        {"Pause leaves a pause alone",
         [&] {
             playRow(0);
             f().Pause1Click();
         },
         "Pause", DeviceMode::Paused, 0, "t0.mp3"},
        {"PlayPause pauses", [&] { playRow(1); }, "PlayPause", DeviceMode::Paused, 1, "t1.mp3"},
        {"PlayPause resumes",
         [&] {
             playRow(1);
             f().Pause1Click();
         },
         "PlayPause", DeviceMode::Playing, 1, "t1.mp3"},
        {"PlayPause plays when stopped", [] {}, "PlayPause", DeviceMode::Playing, 0, "t0.mp3"},
        {"Stop stops", [&] { playRow(1); }, "Stop", DeviceMode::Stopped, 1, "[Stop]"},
        {"Next plays the next row", [&] { playRow(0); }, "Next", DeviceMode::Playing, 1, "t1.mp3"},
        {"Previous plays the row above", [&] { playRow(2); }, "Previous", DeviceMode::Playing, 1,
         "t1.mp3"},
        {"Next on the last row does nothing", [&] { playRow(2); }, "Next", DeviceMode::Playing, 2,
         "t2.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f().ParseStop();
        f().CurrentIndex = -1;
        f().ClearSelection();
        c.before();
        command(QLatin1String(c.method));
        EXPECT_EQ(mode(), c.mode);
        EXPECT_EQ(f().CurrentIndex, c.row);
        EXPECT_EQ(f().windowTitle(), c.caption);
    }
}

TEST_F(Mpris, SeekAndSetPositionMoveAsTheSeekBarDoes) {
    playRow(1);
    tp.media.advance(10'000);
    EXPECT_EQ(get(kPlayer, QStringLiteral("Position")).toLongLong(), 10'000'000);
    command(QStringLiteral("Seek"), {qlonglong(5'000'000)});
    EXPECT_EQ(tp.media.position(), 15'000);
    EXPECT_EQ(mode(), DeviceMode::Playing);
    command(QStringLiteral("Seek"), {qlonglong(-60'000'000)}); // before the start: the start
    EXPECT_EQ(tp.media.position(), 0);

    const QVariantMap meta = metadata();
    const auto id = meta.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>();
    command(QStringLiteral("SetPosition"), {QVariant::fromValue(id), qlonglong(42'000'000)});
    EXPECT_EQ(tp.media.position(), 42'000);
    // Another track's id, or a place past the end, is ignored.
    command(QStringLiteral("SetPosition"),
            {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/tovix/Tovix/Row/0"))),
             qlonglong(1'000'000)});
    command(QStringLiteral("SetPosition"), {QVariant::fromValue(id), qlonglong(500'000'000)});
    EXPECT_EQ(tp.media.position(), 42'000);

    // A paused track plays on from the new place, as after a seek-bar release.
    f().Pause1Click();
    command(QStringLiteral("Seek"), {qlonglong(1'000'000)});
    EXPECT_EQ(tp.media.position(), 43'000);
    EXPECT_EQ(mode(), DeviceMode::Playing);
}

TEST_F(Mpris, MetadataDescribesTheTrackLastStarted) {
    QVariantMap meta = metadata();
    EXPECT_EQ(meta.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
              QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    EXPECT_EQ(meta.size(), 1);

    playRow(2);
    meta = metadata();
    EXPECT_EQ(meta.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
              QStringLiteral("/org/tovix/Tovix/Row/2"));
    EXPECT_EQ(meta.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("t2.mp3"));
    EXPECT_EQ(
        meta.value(QStringLiteral("xesam:url")).toString(),
        QString::fromLatin1(QUrl::fromLocalFile(tp.path(QStringLiteral("t2.mp3"))).toEncoded()));
    EXPECT_EQ(meta.value(QStringLiteral("mpris:length")).toLongLong(), 100'000'000);

    // MIDI counts eighths of a second.
    addTrack(QStringLiteral("song with space.mid"), 80);
    f().Stop1Click();
    playRow(3);
    meta = metadata();
    EXPECT_EQ(meta.value(QStringLiteral("mpris:length")).toLongLong(), 10'000'000);
    EXPECT_TRUE(
        meta.value(QStringLiteral("xesam:url")).toString().endsWith("song%20with%20space.mid"));
    tp.media.advance(4);
    EXPECT_EQ(get(kPlayer, QStringLiteral("Position")).toLongLong(), 500'000);
}

TEST_F(Mpris, PlaybackStatusFollowsTheDevice) {
    EXPECT_EQ(get(kPlayer, QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Stopped"));
    playRow(0);
    EXPECT_EQ(get(kPlayer, QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));
    f().Pause1Click();
    EXPECT_EQ(get(kPlayer, QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Paused"));
    tp.media.finish();
    EXPECT_EQ(get(kPlayer, QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Stopped"));
}

TEST_F(Mpris, LoopStatusAndShuffleAreThePlayMode) {
    struct Case {
        const char* mode;
        const char* loop;
        bool shuffle;
    };
    for (const Case& c :
         {Case{"N", "None", false}, Case{"L", "Playlist", false}, Case{"R", "None", true}}) {
        setMode(c.mode);
        EXPECT_EQ(get(kPlayer, QStringLiteral("LoopStatus")).toString(), QLatin1String(c.loop));
        EXPECT_EQ(get(kPlayer, QStringLiteral("Shuffle")).toBool(), c.shuffle);
    }
    struct Write {
        const char* from;
        const char* property;
        QVariant value;
        const char* to;
    };
    const Write writes[] = {
        {"N", "LoopStatus", QStringLiteral("Playlist"), "L"},
        {"L", "LoopStatus", QStringLiteral("None"), "N"},
        {"R", "LoopStatus", QStringLiteral("Playlist"), "L"},
        {"N", "LoopStatus", QStringLiteral("Track"), "L"},
        {"L", "LoopStatus", QStringLiteral("nonsense"), "L"},
        {"N", "Shuffle", true, "R"},
        {"R", "Shuffle", false, "N"},
        {"L", "Shuffle", false, "L"},
    };
    for (const Write& w : writes) {
        setMode(w.from);
        set(QLatin1String(w.property), w.value);
        EXPECT_EQ(f().BtnMode->text(), QLatin1String(w.to))
            << w.from << " " << w.property << "=" << w.value.toString().toStdString();
    }
}

TEST_F(Mpris, VolumeIsTheSliderStepThroughItsHandler) {
    EXPECT_DOUBLE_EQ(get(kPlayer, QStringLiteral("Volume")).toDouble(), 0.15);
    const std::pair<double, int> cases[] = {{0.5, 10}, {0.52, 10}, {0.53, 11},
                                            {1.7, 20}, {-1.0, 0},  {1.0, 20}};
    for (const auto& [volume, step] : cases) {
        set(QStringLiteral("Volume"), volume);
        EXPECT_EQ(f().TrackBar2->Position(), step) << volume;
        EXPECT_EQ(f().Volume, step) << volume;
        EXPECT_EQ(tp.media.waveVolume, VolumeWord(step)) << volume;
    }
}

TEST_F(Mpris, OpenUriAddsTheFileAndPlaysIt) {
    const QString name = QStringLiteral("new song.mp3");
    addTrack(name); // the device knows it; the row is removed to add it again by URI
    f().ListView1->Delete(3);
    command(QStringLiteral("OpenUri"), {QUrl::fromLocalFile(tp.path(name)).toString()});
    ASSERT_EQ(f().ListView1->Count(), 4);
    EXPECT_EQ(f().ListView1->Row(3).caption, QByteArray("new song.mp3"));
    EXPECT_EQ(f().CurrentIndex, 3);
    EXPECT_EQ(mode(), DeviceMode::Playing);

    const QDBusMessage refused =
        call(kPlayer, QStringLiteral("OpenUri"), {QStringLiteral("http://example.invalid/a.mp3")});
    EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(f().ListView1->Count(), 4);
}

TEST_F(Mpris, QuitClosesAsTheExitCommandDoes) {
    const QDBusMessage reply = call(kRoot, QStringLiteral("Quit"));
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f().isVisible(); }, 5'000));
    EXPECT_TRUE(QFile::exists(tp.path(QStringLiteral("Tovix.ini"))));
    EXPECT_TRUE(QFile::exists(tp.path(QStringLiteral("loadlast.tvx"))));
}

// Receives the PropertiesChanged signals of the player.
class ChangeListener : public QObject {
    Q_OBJECT
public:
    QList<QVariantMap> changes;
public Q_SLOTS:
    void changed(const QString& interface, const QVariantMap& properties, const QStringList&) {
        if (interface == kPlayer) {
            changes.append(properties);
        }
    }
};

TEST_F(Mpris, ChangesAreSignalled) {
    ChangeListener listener;
    ASSERT_TRUE(client.connect(kName, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                               QStringLiteral("PropertiesChanged"), &listener,
                               SLOT(changed(QString, QVariantMap, QStringList))));
    command(QStringLiteral("Play"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listener.changes.isEmpty(); }, 5'000));
    EXPECT_EQ(listener.changes.last().value(QStringLiteral("PlaybackStatus")).toString(),
              QStringLiteral("Playing"));
    EXPECT_TRUE(listener.changes.last().contains(QStringLiteral("Metadata")));

    // A change made in the window (the volume keys) is signalled too.
    listener.changes.clear();
    key(Qt::Key_U);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listener.changes.isEmpty(); }, 5'000));
    EXPECT_DOUBLE_EQ(listener.changes.last().value(QStringLiteral("Volume")).toDouble(), 0.2);
    EXPECT_FALSE(listener.changes.last().contains(QStringLiteral("PlaybackStatus")));
}

// The playback tick: one that changes nothing the player shows signals nothing; one that
// starts the next row (the track played out) signals its metadata, with no key or click.
TEST_F(Mpris, TicksSignalOnlyChanges) {
    ChangeListener listener;
    ASSERT_TRUE(client.connect(kName, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                               QStringLiteral("PropertiesChanged"), &listener,
                               SLOT(changed(QString, QVariantMap, QStringList))));
    playRow(0);
    tick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listener.changes.isEmpty(); }, 5'000));

    listener.changes.clear();
    tp.media.advance(1);
    tick();
    // A signal would be on the bus by the time a round trip to the bus daemon returns.
    get(kPlayer, QStringLiteral("PlaybackStatus"));
    QTest::qWait(50);
    EXPECT_TRUE(listener.changes.isEmpty());

    tp.media.finish();
    tick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listener.changes.isEmpty(); }, 5'000));
    const QVariantMap changed = listener.changes.last();
    ASSERT_TRUE(changed.contains(QStringLiteral("Metadata")));
    QVariantMap now;
    changed.value(QStringLiteral("Metadata")).value<QDBusArgument>() >> now;
    EXPECT_EQ(qvariant_cast<QDBusObjectPath>(now.value(QStringLiteral("mpris:trackid"))).path(),
              QStringLiteral("/org/tovix/Tovix/Row/1"));
}

TEST(MprisBus, ASecondPlayerTakesAnInstanceName) {
    PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    TestPlatform tp;
    TForm1 form(tp.platform);
    MprisService first(form, bus.connect(QStringLiteral("first")));
    MprisService second(form, bus.connect(QStringLiteral("second")));
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(second.start());
    EXPECT_EQ(first.serviceName(), kName);
    EXPECT_EQ(second.serviceName(),
              kName + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid()));
    // No bus at all: nothing, quietly.
    MprisService none(form, QDBusConnection(QStringLiteral("not-connected")));
    EXPECT_FALSE(none.start());
}

} // namespace

#include "mpris_test.moc"
