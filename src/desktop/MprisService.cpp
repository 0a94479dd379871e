/*
 * Puts the player on the session bus and keeps the desktop's copy of its properties current. The
 * constructor attaches both adaptors to this object, and start() exports the object, claims a bus
 * name and records a first baseline. After that, window ticks, key and mouse releases, tag reads
 * and commands passed through runSoon() all lead to publishChanges(), which compares against
 * published_ and publishedInputs_. Cheap checks come first: a tick compares the plain Inputs and
 * queues a publish only when they differ, and queued publishes collapse into one per turn of the
 * event loop.
 */
#include "desktop/MprisService.h"

#include "desktop/MprisAdaptors.h"
#include "framework/ErrorBox.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace {

constexpr char kObjectPath[] = "/org/mpris/MediaPlayer2";
// start() tries this name first and falls back to it with ".instance<pid>" appended.
constexpr char kBaseName[] = "org.mpris.MediaPlayer2.tovix";
constexpr char kRootInterface[] = "org.mpris.MediaPlayer2";
constexpr char kPlayerInterface[] = "org.mpris.MediaPlayer2.Player";

} // namespace

// player_ takes a reference to tags_, which is declared before it and so is built first; swapping
// the two members would hand it an unbuilt object. The window is the QObject parent, so the
// service is destroyed with it.
MprisService::MprisService(PlayerWindow& window, QDBusConnection connection)
    : QObject(&window), window_(window), player_(window, tags_),
      connection_(std::move(connection)) {
    new MprisRootAdaptor(this);
    // Only the player adaptor is kept, because emitSeeked() emits through it.
    playerAdaptor_ = new MprisPlayerAdaptor(this);
}

MprisService::~MprisService() {
    // serviceName_ is set only by a successful start(), and a failed start() withdraws the object
    // itself, so an empty name means nothing is registered.
    if (!serviceName_.isEmpty()) {
        connection_.unregisterObject(QString::fromLatin1(kObjectPath));
        connection_.unregisterService(serviceName_);
    }
}

bool MprisService::start() {
    // The object is exported before any name is claimed, so a client that sees the name appear
    // already finds the object there.
    if (!connection_.isConnected() ||
        !connection_.registerObject(QString::fromLatin1(kObjectPath), this,
                                    QDBusConnection::ExportAdaptors)) {
        return false;
    }
    const QString base = QString::fromLatin1(kBaseName);
    const QString instance =
        base + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
    // The plain name comes first; if another process holds it, the second try is the pid form,
    // e.g. org.mpris.MediaPlayer2.tovix.instance4321 for pid 4321.
    for (const QString& name : {base, instance}) {
        if (connection_.registerService(name)) {
            serviceName_ = name;
            break;
        }
    }
    // Neither name was taken: the exported object is withdrawn so that false leaves nothing
    // behind.
    if (serviceName_.isEmpty()) {
        connection_.unregisterObject(QString::fromLatin1(kObjectPath));
        return false;
    }
    // The baseline is taken before the connections below, so the first publishChanges() sends only
    // what differs from the state at registration.
    published_ = snapshot();
    publishedInputs_ = inputs();
    // Where what the player shows can change: a tick of the playback timer or the volume
    // slider (the window's changed()), the user's keys and clicks, a file's tags read.
    connect(&window_, &PlayerWindow::changed, this, &MprisService::publishAfterTick);
    connect(&window_, &PlayerWindow::seeked, this, &MprisService::emitSeeked);
    connect(&tags_, &TrackTags::ready, this, &MprisService::publishChanges);
    // Watching the whole application catches releases in every window and dialog, which can change
    // the play state between timer ticks.
    qApp->installEventFilter(this);
    listenForCallsSentAsSignals();
    return true;
}

void MprisService::listenForCallsSentAsSignals() {
    const struct {
        const char* interface;
        const char* method;
    } calls[] = {
        {kRootInterface, "Raise"},       {kRootInterface, "Quit"},
        {kPlayerInterface, "Play"},      {kPlayerInterface, "Pause"},
        {kPlayerInterface, "PlayPause"}, {kPlayerInterface, "Stop"},
        {kPlayerInterface, "Next"},      {kPlayerInterface, "Previous"},
        {kPlayerInterface, "Seek"},      {kPlayerInterface, "SetPosition"},
        {kPlayerInterface, "OpenUri"},
    };
    for (const auto& call : calls) {
        // Qt D-Bus names the receiving slot by its signature only.
        connection_.connect(QString(), QString::fromLatin1(kObjectPath),
                            QString::fromLatin1(call.interface), QString::fromLatin1(call.method),
                            this, SLOT(takeSignalAsCall(QDBusMessage)));
    }
}

void MprisService::takeSignalAsCall(const QDBusMessage& signal) {
    // Only a signal is turned into a call; any other message type delivered here is dropped.
    if (signal.type() != QDBusMessage::SignalMessage) {
        return;
    }
    // The call is addressed to the name this process owns and keeps the signal's path, interface,
    // member and arguments, so the adaptor handles it like a real call; send() does not wait for a
    // reply.
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName_, signal.path(),
                                                       signal.interface(), signal.member());
    call.setArguments(signal.arguments());
    connection_.send(call);
}

void MprisService::runSoon(std::function<void()> command) {
    // The context object drops the command should this service be gone before it runs.
    QPointer<MprisService> self(this);
    // Going through the window's queue keeps this command in order with the other outside
    // commands. publishChanges() follows each one, so its effect is signalled even when no tick or
    // input comes afterwards.
    window_.runSoon([self, command = std::move(command)] {
        if (!self) {
            return;
        }
        RunHandler(command);
        self->publishChanges();
    });
}

void MprisService::emitSeeked() {
    // Before start() succeeds there is no name to speak from, so no Seeked is sent.
    if (serviceName_.isEmpty()) {
        return;
    }
    Q_EMIT playerAdaptor_->Seeked(player_.positionUs());
}

bool MprisService::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::Shortcut:
        publishSoon();
        break;
    default:
        break;
    }
    // Returning false lets every event reach its target; the filter only watches.
    return false;
}

void MprisService::publishSoon() {
    // Several releases in one turn, such as a shortcut and its key release, queue a single
    // publish.
    if (publishQueued_) {
        return;
    }
    publishQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        publishQueued_ = false;
        publishChanges();
    });
}

void MprisService::publishAfterTick() {
    // A tick that changed none of status, order, track or volume ends here without building any
    // map.
    if (inputs() != publishedInputs_) {
        publishSoon();
    }
}

MprisService::Inputs MprisService::inputs() const {
    return {window_.status(), window_.order(), window_.track(), window_.volume()};
}

// Position is left out because it is not sent in PropertiesChanged; jumps go out as Seeked
// instead.
QVariantMap MprisService::snapshot() const {
    QVariantMap state;
    state.insert(QStringLiteral("PlaybackStatus"), player_.playbackStatus());
    state.insert(QStringLiteral("LoopStatus"), player_.loopStatus());
    state.insert(QStringLiteral("Shuffle"), player_.shuffle());
    state.insert(QStringLiteral("Metadata"), player_.metadata());
    state.insert(QStringLiteral("Volume"), player_.volume());
    return state;
}

void MprisService::publishChanges() {
    if (serviceName_.isEmpty()) {
        return;
    }
    const QVariantMap now = snapshot();
    // Recorded together with each snapshot, so that publishAfterTick() compares against the state
    // just published.
    publishedInputs_ = inputs();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        // A key missing from published_ yields an invalid QVariant that differs from every value,
        // so against an empty map every property counts as changed.
        if (published_.value(it.key()) != it.value()) {
            changed.insert(it.key(), it.value());
        }
    }
    published_ = now;
    if (changed.isEmpty()) {
        return;
    }
    QDBusMessage signal = QDBusMessage::createSignal(
        QString::fromLatin1(kObjectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    // The PropertiesChanged arguments: the interface name, the changed values and an empty list of
    // invalidated names.
    signal << QString::fromLatin1(kPlayerInterface) << changed << QStringList();
    connection_.send(signal);
}
