// The MPRIS2 player on a private session bus: every method runs the window's own command,
// every property reads (and where it may, writes) the window's state, and changes are
// signalled.
#include "desktop/MprisService.h"
#include "main_window/WindowPlayer.h"
#include "playback/TMediaPlayer.h"
#include "support/PrivateSessionBus.h"
#include "widget/PlaybackFixture.h"
#include "widgets/TTrackBar.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QProcess>
#include <QUrl>

namespace {

// The object path and the two interface names are the fixed MPRIS2 names; kName is the bus name
// the first player claims.
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kName = QStringLiteral("org.mpris.MediaPlayer2.tovix");

// PlaybackTest provides the window; SetUp adds a WindowPlayer over it, an MprisService on its own
// connection to a private bus, a separate client connection, and three tracks t0.mp3 to t2.mp3.
class Mpris : public PlaybackTest {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        // An empty address means no private dbus-daemon could be started, and no test here can run
        // without one.
        ASSERT_FALSE(bus.address().isEmpty()) << "no private dbus-daemon";
        player = new WindowPlayer(f());
        // The service and the client use different connections, so every call goes through the bus
        // daemon as a real client's would.
        service = new MprisService(*player, bus.connect(QStringLiteral("tovix-service")));
        ASSERT_TRUE(service->start());
        // On a private bus no other player holds the plain name, so the service has to get it and
        // not an instance name.
        ASSERT_EQ(service->serviceName(), kName);
        client = bus.connect(QStringLiteral("tovix-client"));
        ASSERT_TRUE(client.isConnected());
        addTracks(3);
    }
    // Only the service is deleted here; the player is left to the window that owns it.
    void TearDown() override {
        delete service;
        service = nullptr;
    }

    // A method call from another connection; the reply comes while this thread's event
    // loop runs the service.
    QDBusMessage call(const QString& interface, const QString& method, QVariantList args = {}) {
        // The message is addressed to the service's bus name and the MPRIS object path.
        QDBusMessage message = QDBusMessage::createMethodCall(kName, kPath, interface, method);
        message.setArguments(args);
        // BlockWithGui keeps this thread's event loop running while it waits, which lets the
        // service on the same thread answer; the call gives up after 10 seconds.
        return client.call(message, QDBus::BlockWithGui, 10'000);
    }
    QVariant get(const QString& interface, const QString& property) {
        const QDBusMessage reply = call(QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("Get"), {interface, property});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        // Properties.Get returns one variant wrapped in a QDBusVariant. On an error reply the
        // arguments are empty and value(0) gives an invalid QVariant, so the failed EXPECT above
        // is what reports the problem.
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
        // Metadata comes back as an a{sv} QDBusArgument and has to be demarshalled into a
        // QVariantMap before its keys can be read.
        value.value<QDBusArgument>() >> map;
        return map;
    }
    // Runs a player command and waits until the window has run it (commands run on the
    // next turn of the event loop after the reply).
    void command(const QString& method, QVariantList args = {}) {
        const QDBusMessage reply = call(kPlayer, method, std::move(args));
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        bool done = false;
        // A zero-delay timer set after the reply fires only once the event loop has turned again,
        // and that turn is when the window runs the command.
        QTimer::singleShot(0, [&] { done = true; });
        // Waits up to 5 seconds for that turn.
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5'000));
    }
    void playRow(int row) {
        select(row);
        // Calls the window's Play handler directly, with no bus involved, to set up the state a
        // case starts from.
        f().Play1Click();
    }
    std::optional<DeviceMode> mode() { return f().MediaPlayer1->Mode(); }

    PrivateSessionBus bus;
    WindowPlayer* player = nullptr; // owned by the window
    MprisService* service = nullptr;
    // Starts out naming no open connection; SetUp replaces it with the client connection.
    QDBusConnection client{QString()};
};

TEST_F(Mpris, TheRootInterfaceDescribesThePlayer) {
    EXPECT_EQ(get(kRoot, QStringLiteral("Identity")).toString(), QStringLiteral("Tovix"));
    EXPECT_EQ(get(kRoot, QStringLiteral("DesktopEntry")).toString(), QStringLiteral("tovix"));
    EXPECT_TRUE(get(kRoot, QStringLiteral("CanQuit")).toBool());
    EXPECT_TRUE(get(kRoot, QStringLiteral("CanRaise")).toBool());
    EXPECT_FALSE(get(kRoot, QStringLiteral("HasTrackList")).toBool());
    // The player accepts file URIs only.
    EXPECT_EQ(get(kRoot, QStringLiteral("SupportedUriSchemes")).toStringList(),
              QStringList{QStringLiteral("file")});
    const QStringList types = get(kRoot, QStringLiteral("SupportedMimeTypes")).toStringList();
    // Each of these types has to be in the list; other types may be listed too.
    for (const char* type : {"audio/mpeg", "audio/x-wav", "audio/x-ms-wma", "audio/midi",
                             "application/x-tovix-playlist"}) {
        EXPECT_TRUE(types.contains(QLatin1String(type))) << type;
    }
    // Every capability flag reads true, whatever the playback state is.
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
    // Each case gives the setup before the call, the method, the device mode afterwards,
    // CurrentIndex afterwards and the window title afterwards.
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
        // Every case starts stopped, with no current row and no selection, so no state carries
        // over from the case before.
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
    // The bus reports microseconds and the fake device milliseconds: 10'000 ms reads as 10'000'000
    // µs.
    EXPECT_EQ(get(kPlayer, QStringLiteral("Position")).toLongLong(), 10'000'000);
    // Seek is relative: 10 s plus 5 s puts the device at 15'000 ms, and playback continues.
    command(QStringLiteral("Seek"), {qlonglong(5'000'000)});
    EXPECT_EQ(tp.media.position(), 15'000);
    EXPECT_EQ(mode(), DeviceMode::Playing);
    // A seek to before the start lands on 0.
    command(QStringLiteral("Seek"), {qlonglong(-60'000'000)}); // before the start: the start
    EXPECT_EQ(tp.media.position(), 0);

    const QVariantMap meta = metadata();
    // SetPosition only acts on the track id currently reported in the metadata, so that id is read
    // first.
    const auto id = meta.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>();
    // 42'000'000 µs is 42'000 ms.
    command(QStringLiteral("SetPosition"), {QVariant::fromValue(id), qlonglong(42'000'000)});
    EXPECT_EQ(tp.media.position(), 42'000);
    // Another track's id, or a place past the end, is ignored.
    command(QStringLiteral("SetPosition"),
            {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/tovix/Tovix/Row/0"))),
             qlonglong(1'000'000)});
    // 500 s is past the end of the 100 s track, so the position stays at 42'000.
    command(QStringLiteral("SetPosition"), {QVariant::fromValue(id), qlonglong(500'000'000)});
    EXPECT_EQ(tp.media.position(), 42'000);

    // A paused track plays on from the new place, as after a seek-bar release.
    f().Pause1Click();
    command(QStringLiteral("Seek"), {qlonglong(1'000'000)});
    // 42 s plus 1 s gives 43'000 ms, and the pause ends.
    EXPECT_EQ(tp.media.position(), 43'000);
    EXPECT_EQ(mode(), DeviceMode::Playing);
}

TEST_F(Mpris, MetadataDescribesTheTrackLastStarted) {
    // Before any play the metadata holds only the NoTrack id, one entry in all.
    QVariantMap meta = metadata();
    EXPECT_EQ(meta.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
              QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    EXPECT_EQ(meta.size(), 1);

    playRow(2);
    meta = metadata();
    // The track id is built from the row number of the playing track.
    EXPECT_EQ(meta.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
              QStringLiteral("/org/tovix/Tovix/Row/2"));
    // The title is the file name, as long as no tags have been read.
    EXPECT_EQ(meta.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("t2.mp3"));
    // The URL is the encoded file URL of the track's path.
    EXPECT_EQ(
        meta.value(QStringLiteral("xesam:url")).toString(),
        QString::fromLatin1(QUrl::fromLocalFile(tp.path(QStringLiteral("t2.mp3"))).toEncoded()));
    // 100 s of track is 100'000'000 µs.
    EXPECT_EQ(meta.value(QStringLiteral("mpris:length")).toLongLong(), 100'000'000);

    // MIDI counts eighths of a second.
    addTrack(QStringLiteral("song with space.mid"), 80);
    // The current track is stopped before row 3, the MIDI file added just above, is played.
    f().Stop1Click();
    playRow(3);
    meta = metadata();
    // 80 eighths of a second are 10 s, which is 10'000'000 µs.
    EXPECT_EQ(meta.value(QStringLiteral("mpris:length")).toLongLong(), 10'000'000);
    EXPECT_TRUE(
        meta.value(QStringLiteral("xesam:url")).toString().endsWith("song%20with%20space.mid"));
    tp.media.advance(4);
    // 4 eighths of a second are 0.5 s, which is 500'000 µs.
    EXPECT_EQ(get(kPlayer, QStringLiteral("Position")).toLongLong(), 500'000);
}

TEST_F(Mpris, PlaybackStatusFollowsTheDevice) {
    EXPECT_EQ(get(kPlayer, QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Stopped"));
    playRow(0);
    EXPECT_EQ(get(kPlayer, QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));
    f().Pause1Click();
    EXPECT_EQ(get(kPlayer, QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Paused"));
    // When the track plays out, the status reads Stopped.
    tp.media.finish();
    EXPECT_EQ(get(kPlayer, QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Stopped"));
}

TEST_F(Mpris, LoopStatusAndShuffleAreThePlayMode) {
    struct Case {
        const char* mode;
        const char* loop;
        bool shuffle;
    };
    // Each mode letter on the mode button reads as a loop status and a shuffle flag: N is no loop
    // and no shuffle, L is loop playlist, R is shuffle with no loop.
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
    // Each write starts from a set mode: Playlist gives L, None gives N, Track is also taken as L,
    // an unknown loop status keeps the mode, Shuffle true gives R, and Shuffle false turns R into
    // N but leaves L as it is.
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
        // The mode button's letter shows the mode each write produced.
        EXPECT_EQ(f().BtnMode->text(), QLatin1String(w.to))
            << w.from << " " << w.property << "=" << w.value.toString().toStdString();
    }
}

TEST_F(Mpris, VolumeIsTheSliderStepThroughItsHandler) {
    // The starting volume is 0.15, which on the 20-step slider is step 3.
    EXPECT_DOUBLE_EQ(get(kPlayer, QStringLiteral("Volume")).toDouble(), 0.15);
    // Volume times 20, rounded to the nearest step: 0.52 gives 10.4, so 10; 0.53 gives 10.6, so
    // 11. Values above 1 stop at step 20 and negative values at step 0.
    const std::pair<double, int> cases[] = {{0.5, 10}, {0.52, 10}, {0.53, 11},
                                            {1.7, 20}, {-1.0, 0},  {1.0, 20}};
    for (const auto& [volume, step] : cases) {
        set(QStringLiteral("Volume"), volume);
        EXPECT_EQ(f().TrackBar2->Position(), step) << volume;
        EXPECT_EQ(f().Volume, step) << volume;
        // The device gets whatever VolumeWord makes of the step, the same as when the slider is
        // moved.
        EXPECT_EQ(tp.media.waveVolume, VolumeWord(step)) << volume;
    }
}

TEST_F(Mpris, OpenUriAddsTheFileAndPlaysIt) {
    const QString name = QStringLiteral("new song.mp3");
    addTrack(name); // the device knows it; the row is removed to add it again by URI
    f().ListView1->Delete(3);
    // The URI names a file the device knows, but the playlist no longer holds it.
    command(QStringLiteral("OpenUri"), {QUrl::fromLocalFile(tp.path(name)).toString()});
    // The file comes back as a fourth row, becomes the current row and plays.
    ASSERT_EQ(f().ListView1->Count(), 4);
    EXPECT_EQ(f().ListView1->Row(3).caption, QByteArray("new song.mp3"));
    EXPECT_EQ(f().CurrentIndex, 3);
    EXPECT_EQ(mode(), DeviceMode::Playing);

    // A non-file URI gets an error reply and adds no row.
    const QDBusMessage refused =
        call(kPlayer, QStringLiteral("OpenUri"), {QStringLiteral("http://example.invalid/a.mp3")});
    EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(f().ListView1->Count(), 4);
}

TEST_F(Mpris, QuitClosesAsTheExitCommandDoes) {
    // Quit is answered first, and the window closes afterwards.
    const QDBusMessage reply = call(kRoot, QStringLiteral("Quit"));
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f().isVisible(); }, 5'000));
    // Closing goes the Exit route, which writes the settings file and the last-session playlist
    // into the test's directory.
    EXPECT_TRUE(QFile::exists(tp.path(QStringLiteral("Tovix.ini"))));
    EXPECT_TRUE(QFile::exists(tp.path(QStringLiteral("loadlast.tvx"))));
}

// Receives the PropertiesChanged signals of the player.
class ChangeListener : public QObject {
    Q_OBJECT
public:
    // One map of changed properties for each signal, kept in the order they arrived.
    QList<QVariantMap> changes;
public Q_SLOTS:
    // The list of invalidated properties is ignored, and signals for the root interface are
    // dropped.
    void changed(const QString& interface, const QVariantMap& properties, const QStringList&) {
        if (interface == kPlayer) {
            changes.append(properties);
        }
    }
};

TEST_F(Mpris, ChangesAreSignalled) {
    ChangeListener listener;
    // The connection uses the SLOT string, which is why the class has Q_OBJECT and the moc file is
    // included at the end.
    ASSERT_TRUE(client.connect(kName, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                               QStringLiteral("PropertiesChanged"), &listener,
                               SLOT(changed(QString, QVariantMap, QStringList))));
    // Starting playback signals the new status together with the new metadata.
    command(QStringLiteral("Play"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listener.changes.isEmpty(); }, 5'000));
    EXPECT_EQ(listener.changes.last().value(QStringLiteral("PlaybackStatus")).toString(),
              QStringLiteral("Playing"));
    EXPECT_TRUE(listener.changes.last().contains(QStringLiteral("Metadata")));

    // A change made in the window (the volume keys) is signalled too.
    listener.changes.clear();
    // The U key raises the volume one step, from 3 to 4 of 20, which is 0.2.
    key(Qt::Key_U);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listener.changes.isEmpty(); }, 5'000));
    EXPECT_DOUBLE_EQ(listener.changes.last().value(QStringLiteral("Volume")).toDouble(), 0.2);
    // A change of volume alone does not put the playback status into the signal.
    EXPECT_FALSE(listener.changes.last().contains(QStringLiteral("PlaybackStatus")));
}

// A volume set in the desktop's mixer: the exact value, signalled, even when the slider's
// step stays the same.
TEST_F(Mpris, AVolumeSetInTheMixerIsTheExactValueAndSignalled) {
    ChangeListener listener;
    ASSERT_TRUE(client.connect(kName, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                               QStringLiteral("PropertiesChanged"), &listener,
                               SLOT(changed(QString, QVariantMap, QStringList))));
    // 9000 / 65535 is about 0.137, which times 20 is 2.75 and rounds to step 3; 1769 / 65535 is
    // about 0.027, which times 20 is 0.54 and rounds to step 1.
    for (const std::uint32_t half : {9000u, 1769u}) { // the slider's step 3 still, then 1
        listener.changes.clear();
        // Puts the same 16-bit value into the low and the high half of the volume word and hands
        // it to the window as an output event, as a change made outside the program.
        tp.media.tell({OutputEvent::Kind::Volume, half | half << 16});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !listener.changes.isEmpty(); }, 5'000)) << half;
        // The value reported is the exact fraction of 65535, not the slider step divided by 20.
        EXPECT_DOUBLE_EQ(listener.changes.last().value(QStringLiteral("Volume")).toDouble(),
                         half / 65535.0);
        EXPECT_DOUBLE_EQ(get(kPlayer, QStringLiteral("Volume")).toDouble(), half / 65535.0);
    }
    // The slider still follows, rounded to its step.
    EXPECT_EQ(f().TrackBar2->Position(), 1);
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
    // The first tick after play signals something; that signal is waited for here so it can be
    // cleared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listener.changes.isEmpty(); }, 5'000));

    listener.changes.clear();
    // One more millisecond changes nothing the player reports apart from the position.
    tp.media.advance(1);
    tick();
    // A signal would be on the bus by the time a round trip to the bus daemon returns.
    get(kPlayer, QStringLiteral("PlaybackStatus"));
    // The extra 50 ms give a late signal more time to arrive.
    QTest::qWait(50);
    EXPECT_TRUE(listener.changes.isEmpty());

    // Once the track has played out, the next tick moves on to row 1 by itself.
    tp.media.finish();
    tick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listener.changes.isEmpty(); }, 5'000));
    const QVariantMap changed = listener.changes.last();
    ASSERT_TRUE(changed.contains(QStringLiteral("Metadata")));
    QVariantMap now;
    // The metadata inside the signal has to be demarshalled the same way as a Get reply.
    changed.value(QStringLiteral("Metadata")).value<QDBusArgument>() >> now;
    EXPECT_EQ(qvariant_cast<QDBusObjectPath>(now.value(QStringLiteral("mpris:trackid"))).path(),
              QStringLiteral("/org/tovix/Tovix/Row/1"));
}

// Media-key daemons and scripts send their calls without asking for a reply (the
// NO_REPLY_EXPECTED flag), and dbus-send without --print-reply sends a signal addressed to
// the player: every method does the same each way.
TEST_F(Mpris, EveryMethodWorksWithoutAReply) {
    // t1.mp3 is already a row; OpenUri adds it again as a fourth row.
    const QString uri = QUrl::fromLocalFile(tp.path(QStringLiteral("t1.mp3"))).toString();
    struct Case {
        const char* name;
        std::function<void()> before;
        QString interface;
        const char* method;
        QVariantList args;
        std::function<bool()> done;
    };
    // Each case has the setup, the target interface, the method, its arguments and a condition
    // that turns true once the command has run.
    const Case cases[] = {
        {"Play", [] {}, kPlayer, "Play", {}, [&] { return mode() == DeviceMode::Playing; }},
        {"Pause",
         [&] { playRow(0); },
         kPlayer,
         "Pause",
         {},
         [&] { return mode() == DeviceMode::Paused; }},
        {"PlayPause",
         [&] { playRow(0); },
         kPlayer,
         "PlayPause",
         {},
         [&] { return mode() == DeviceMode::Paused; }},
        {"Stop",
         [&] { playRow(0); },
         kPlayer,
         "Stop",
         {},
         [&] { return mode() == DeviceMode::Stopped; }},
        {"Next", [&] { playRow(0); }, kPlayer, "Next", {}, [&] { return f().CurrentIndex == 1; }},
        {"Previous",
         [&] { playRow(2); },
         kPlayer,
         "Previous",
         {},
         [&] { return f().CurrentIndex == 1; }},
        {"Seek",
         [&] { playRow(0); },
         kPlayer,
         "Seek",
         {qlonglong(7'000'000)},
         [&] { return tp.media.position() == 7'000; }},
        {"SetPosition",
         [&] { playRow(0); },
         kPlayer,
         "SetPosition",
         {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/tovix/Tovix/Row/0"))),
          qlonglong(9'000'000)},
         [&] { return tp.media.position() == 9'000; }},
        {"OpenUri",
         [] {},
         kPlayer,
         "OpenUri",
         {uri},
         [&] { return f().ListView1->Count() == 4 && f().CurrentIndex == 3; }},
        {"Set Volume",
         [] {},
         QStringLiteral("org.freedesktop.DBus.Properties"),
         "Set",
         {kPlayer, QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant(0.5))},
         [&] { return f().TrackBar2->Position() == 10; }},
        {"Quit", [] {}, kRoot, "Quit", {}, [&] { return !f().isVisible(); }},
    };
    // The same cases are sent three ways: a call that waits for a reply, a call sent without
    // waiting, and a signal addressed to the player.
    enum class Sent { WithReply, WithoutReply, AsSignal };
    for (const Sent sent : {Sent::WithReply, Sent::WithoutReply, Sent::AsSignal}) {
        for (const Case& c : cases) {
            // Only the Properties.Set case is skipped as a signal; every Player and root method is
            // also sent as a signal.
            if (sent == Sent::AsSignal && c.interface != kPlayer && c.interface != kRoot) {
                continue; // a property is set by a call only
            }
            SCOPED_TRACE(std::string(c.name) + " sent " + std::to_string(int(sent)));
            // Shows the window again, since the Quit case hides it.
            f().show();
            f().ParseStop();
            f().CurrentIndex = -1;
            f().ClearSelection();
            // Rows added by an earlier OpenUri case are removed, which brings the list back to its
            // three tracks.
            while (f().ListView1->Count() > 3) {
                f().ListView1->Delete(3);
            }
            // The volume slider goes back to step 3 before each case.
            f().TrackBar2->SetPosition(3);
            c.before();
            // A targeted signal carries a destination, so the daemon delivers it to the player's
            // name only.
            QDBusMessage message = sent == Sent::AsSignal
                                       ? QDBusMessage::createTargetedSignal(
                                             kName, kPath, c.interface, QLatin1String(c.method))
                                       : QDBusMessage::createMethodCall(kName, kPath, c.interface,
                                                                        QLatin1String(c.method));
            message.setArguments(c.args);
            if (sent == Sent::WithReply) {
                EXPECT_EQ(client.call(message, QDBus::BlockWithGui, 10'000).type(),
                          QDBusMessage::ReplyMessage);
            } else {
                // send() returns as soon as the message has been queued, so success here only says
                // it was sent; the done condition checks that it had its effect.
                EXPECT_TRUE(client.send(message)); // a call sent so is flagged NO_REPLY_EXPECTED
            }
            // The command has to take effect within 5 seconds, whichever way it was sent.
            EXPECT_TRUE(QTest::qWaitFor(c.done, 5'000));
        }
    }
}

// Receives the Seeked signals of the player.
class SeekListener : public QObject {
    Q_OBJECT
public:
    QList<qlonglong> positions;
public Q_SLOTS:
    // Each Seeked signal's position in microseconds, in the order received.
    void seeked(qlonglong position) { positions.append(position); }
};

// Every seek is told, the window's own (F, R, the seek bar) as the bus's, once each; a
// stopped track stays stopped at position 0.
TEST_F(Mpris, SeeksAreToldAndAStoppedTrackStaysStopped) {
    SeekListener listener;
    ASSERT_TRUE(client.connect(kName, kPath, kPlayer, QStringLiteral("Seeked"), &listener,
                               SLOT(seeked(qlonglong))));
    playRow(0);
    tp.media.advance(10'000);
    const auto seekedTo = [&](qlonglong us) {
        // Waits up to 5 seconds for the first Seeked signal.
        const bool came = QTest::qWaitFor([&] { return !listener.positions.isEmpty(); }, 5'000);
        // A second signal would be on the bus by the time a round trip returns.
        get(kPlayer, QStringLiteral("Position"));
        // Takes every position received so far and leaves the list empty, so the check passes only
        // if exactly one signal came, carrying the expected position.
        const QList<qlonglong> got = std::exchange(listener.positions, {});
        return came && got == QList<qlonglong>{us};
    };
    // A twentieth of 100 s is 5 s, so playback moves from 10 s to 15 s.
    key(Qt::Key_F); // a twentieth of the 100 s track forward
    EXPECT_TRUE(seekedTo(15'000'000));
    // R moves back by the same 5 s, to 10 s.
    key(Qt::Key_R);
    EXPECT_TRUE(seekedTo(10'000'000));
    // Acts out a drag of the seek bar: press, move to 30'000 ms, release; the seek happens on
    // release and is told once.
    f().TrackBar1MouseDown(Qt::LeftButton, Qt::NoModifier, 0, 0);
    f().TrackBar1->SetPosition(30'000);
    f().TrackBar1MouseUp(Qt::LeftButton, Qt::NoModifier, 0, 0);
    EXPECT_TRUE(seekedTo(30'000'000));
    // The bus's own relative seek of 2 s, from 30 s, is told as 32 s.
    command(QStringLiteral("Seek"), {qlonglong(2'000'000)});
    EXPECT_TRUE(seekedTo(32'000'000));

    command(QStringLiteral("Stop"));
    // After Stop the position reads 0.
    EXPECT_EQ(get(kPlayer, QStringLiteral("Position")).toLongLong(), 0);
    const QVariant id =
        QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/tovix/Tovix/Row/0")));
    // Seek and SetPosition on a stopped track do nothing: the device stays stopped and no Seeked
    // signal is sent.
    command(QStringLiteral("Seek"), {qlonglong(5'000'000)});
    command(QStringLiteral("SetPosition"), {id, qlonglong(5'000'000)});
    EXPECT_EQ(mode(), DeviceMode::Stopped);
    EXPECT_EQ(get(kPlayer, QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Stopped"));
    EXPECT_TRUE(listener.positions.isEmpty());
}

// Files that are not there, opened one after another faster than the user closes the
// "File not found" box: the boxes come one at a time, each after the last was closed.
TEST_F(Mpris, OpenUriOfMissingFilesShowsOneBoxAtATime) {
    int open = 0;
    int mostOpen = 0;
    int replies = 0;
    // Runs while each box is shown: it counts the open boxes and records the highest count ever
    // reached.
    tp.dialogs.whileOpen = [&] {
        ++open;
        mostOpen = std::max(mostOpen, open);
        // The box stays up until every call has come in (and been answered).
        [[maybe_unused]] const bool allCame = QTest::qWaitFor([&] { return replies == 3; }, 5'000);
        --open;
    };
    for (const char* name : {"gone1.mp3", "gone2.mp3", "gone3.mp3"}) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(kName, kPath, kPlayer, QStringLiteral("OpenUri"));
        message << QUrl::fromLocalFile(tp.path(QLatin1String(name))).toString();
        // The calls are sent without waiting for replies, so all three reach the service one after
        // another; the watchers are parented to the window.
        auto* watcher = new QDBusPendingCallWatcher(client.asyncCall(message), &f());
        // Each finished reply adds to the count, and its watcher deletes itself later.
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [&replies](auto* w) {
            ++replies;
            w->deleteLater();
        });
    }
    // All three boxes have been shown and every one of them closed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tp.dialogs.shown.size() == 3 && open == 0; }, 10'000));
    // At most one box was open at any time, although all the calls came in while the first box was
    // still up.
    EXPECT_EQ(mostOpen, 1);
    for (const FakeDialogs::Shown& box : tp.dialogs.shown) {
        // Each box opens with "File not found".
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("File not found")))
            << box.text.toStdString();
    }
}

// The title, artist and album come from the file's tags once read (the file name until then,
// and for a file without a title), and their arrival is signalled.
TEST_F(Mpris, MetadataCarriesTheFilesTags) {
    const QByteArray tagged = addTrack(QStringLiteral("tagged.mp3"));
    QProcess ffmpeg;
    // ffmpeg writes a one-second 440 Hz tone as an MP3 with title, artist and album tags to the
    // tagged track's path, replacing the file there.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                  "sine=frequency=440:duration=1", "-c:a", "libmp3lame", "-metadata",
                  "title=A Title", "-metadata", "artist=An Artist", "-metadata", "album=An Album",
                  QFile::decodeName(tagged)});
    // ffmpeg gets up to 60 seconds to finish; if it fails, its error output is printed.
    ASSERT_TRUE(ffmpeg.waitForFinished(60'000));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();

    ChangeListener listener;
    ASSERT_TRUE(client.connect(kName, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                               QStringLiteral("PropertiesChanged"), &listener,
                               SLOT(changed(QString, QVariantMap, QStringList))));
    // Opening the tagged file by URI adds it to the list and plays it.
    command(QStringLiteral("OpenUri"), {QUrl::fromLocalFile(QFile::decodeName(tagged)).toString()});
    // Looks through every change signalled so far for metadata whose title is the tag's; a change
    // without metadata gives an empty map.
    const auto signalledTitle = [&] {
        for (const QVariantMap& change : listener.changes) {
            QVariantMap meta;
            change.value(QStringLiteral("Metadata")).value<QDBusArgument>() >> meta;
            if (meta.value(QStringLiteral("xesam:title")) == QStringLiteral("A Title")) {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor(signalledTitle, 10'000));
    QVariantMap meta = metadata();
    EXPECT_EQ(meta.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("A Title"));
    // The artist is given as a list of strings.
    EXPECT_EQ(meta.value(QStringLiteral("xesam:artist")).toStringList(),
              QStringList{QStringLiteral("An Artist")});
    EXPECT_EQ(meta.value(QStringLiteral("xesam:album")).toString(), QStringLiteral("An Album"));
    // No art URL is given.
    EXPECT_FALSE(meta.contains(QStringLiteral("mpris:artUrl")));
    // The window keeps showing the file name.
    EXPECT_EQ(f().windowTitle(), QStringLiteral("tagged.mp3"));

    // A file without tags: the file name, and nothing more, once read.
    f().Stop1Click();
    // t0.mp3 has no tags, so once it is read its title stays the file name and no artist is given.
    playRow(0);
    const QString untitled = QStringLiteral("t0.mp3");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The metadata is read again on each poll until the file has been read.
            meta = metadata();
            return meta.value(QStringLiteral("xesam:title")).toString() == untitled &&
                   !meta.contains(QStringLiteral("xesam:artist"));
        },
        5'000));
}

// Two services for the same player on one bus: the first takes the plain name, and the second
// takes the plain name with ".instance" and the process id added.
TEST(MprisBus, ASecondPlayerTakesAnInstanceName) {
    PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    TestPlatform tp;
    TForm1 form(tp.platform);
    WindowPlayer player(form);
    MprisService first(player, bus.connect(QStringLiteral("first")));
    MprisService second(player, bus.connect(QStringLiteral("second")));
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(second.start());
    EXPECT_EQ(first.serviceName(), kName);
    EXPECT_EQ(second.serviceName(),
              kName + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid()));
    // No bus at all: nothing, quietly.
    MprisService none(player, QDBusConnection(QStringLiteral("not-connected")));
    EXPECT_FALSE(none.start());
}

} // namespace

#include "mpris_test.moc"
