#include "desktop/MprisService.h"

#include "desktop/MprisAdaptors.h"
#include "playback/TMediaPlayer.h"
#include "framework/ErrorBox.h"
#include "widgets/TSpeedButton.h"
#include "widgets/TTrackBar.h"
#include "main_window/Unit1.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace {

constexpr char kObjectPath[] = "/org/mpris/MediaPlayer2";
constexpr char kBaseName[] = "org.mpris.MediaPlayer2.tovix";
constexpr char kPlayerInterface[] = "org.mpris.MediaPlayer2.Player";

} // namespace

MprisService::MprisService(TForm1& form, QDBusConnection connection)
    : QObject(&form), form_(form), player_(form), connection_(std::move(connection)) {
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
}

MprisService::~MprisService() {
    if (!serviceName_.isEmpty()) {
        connection_.unregisterObject(QString::fromLatin1(kObjectPath));
        connection_.unregisterService(serviceName_);
    }
}

bool MprisService::start() {
    if (!connection_.isConnected() ||
        !connection_.registerObject(QString::fromLatin1(kObjectPath), this,
                                    QDBusConnection::ExportAdaptors)) {
        return false;
    }
    const QString base = QString::fromLatin1(kBaseName);
    const QString instance =
        base + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
    for (const QString& name : {base, instance}) {
        if (connection_.registerService(name)) {
            serviceName_ = name;
            break;
        }
    }
    if (serviceName_.isEmpty()) {
        connection_.unregisterObject(QString::fromLatin1(kObjectPath));
        return false;
    }
    published_ = snapshot();
    publishedInputs_ = inputs();
    // Where what the player shows can change: a tick of the playback timer (after the tick's
    // own handler, connected first), the volume slider, and the user's keys and clicks.
    connect(form_.Timer1, &QTimer::timeout, this, &MprisService::publishAfterTick);
    connect(form_.TrackBar2, &TTrackBar::Change, this, &MprisService::publishSoon);
    qApp->installEventFilter(this);
    return true;
}

void MprisService::runSoon(std::function<void()> command) {
    QTimer::singleShot(0, this, [this, command = std::move(command)] {
        RunHandler(command);
        publishChanges();
    });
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
    return false;
}

void MprisService::publishSoon() {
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
    if (inputs() != publishedInputs_) {
        publishSoon();
    }
}

MprisService::Inputs MprisService::inputs() const {
    Inputs now;
    if (const std::optional<DeviceMode> mode = form_.MediaPlayer1->Mode()) {
        now.mode = int(*mode);
    }
    if (form_.MediaPlayer1->Device().isOpen()) {
        now.length = form_.MediaPlayer1->Length();
    }
    now.currentIndex = form_.CurrentIndex;
    now.fileName = form_.MediaPlayer1->FileName();
    now.modeText = form_.BtnMode->text();
    now.volume = form_.TrackBar2->Position();
    return now;
}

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
    publishedInputs_ = inputs();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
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
    signal << QString::fromLatin1(kPlayerInterface) << changed << QStringList();
    connection_.send(signal);
}
