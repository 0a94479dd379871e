#pragma once
// Tovix on the session bus as an MPRIS2 media player: the name org.mpris.MediaPlayer2.tovix
// (a second instance adds ".instance<pid>"), the object /org/mpris/MediaPlayer2 with its two
// interfaces (MprisAdaptors.h), and PropertiesChanged signals when what the player shows
// changes. Changes are looked for after every command the bus gave, after every tick of the
// playback timer, every volume change (the slider's, or the desktop mixer's) and every key or mouse
// release in the program, so nothing is polled while the player sits idle. GUI thread only.
#include "desktop/MprisPlayer.h"
#include "desktop/TrackTags.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QVariantMap>
#include <functional>
#include <optional>

class MprisPlayerAdaptor;

// The adaptors' calls carry their D-Bus context here (an adaptor's context is its parent's).
class MprisService : public QObject, public QDBusContext {
    Q_OBJECT
public:
    MprisService(PlayerWindow& window, QDBusConnection connection);
    ~MprisService() override;

    // Puts the player on the bus. False, with nothing left registered, when the bus is not
    // there or refuses both names.
    bool start();
    // The bus name owned after start(); empty before or when it failed.
    const QString& serviceName() const { return serviceName_; }

    MprisPlayer& player() { return player_; }
    // Runs `command` among the window's commands from outside (PlayerWindow::runSoon), then
    // looks for changes to signal.
    void runSoon(std::function<void()> command);
    // Compares what the player shows with what was last signalled and sends one
    // PropertiesChanged signal with the differences.
    void publishChanges();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    // `dbus-send` without --print-reply or --type sends a signal addressed to the player that
    // names the method, and people type it so: such a signal is made the call it stands for
    // (sent back to this player without asking for a reply). No player sends signals of
    // these names, so one sent to all is taken the same way (Qt does not tell the two apart).
    void takeSignalAsCall(const QDBusMessage& signal);

private:
    // The window's and the device's state that the signalled properties are made of, read
    // without allocating: a tick of the playback timer that changed none of it signals nothing
    // and builds nothing.
    struct Inputs {
        PlayerWindow::Status status = PlayerWindow::Status::Stopped;
        PlayerWindow::Order order = PlayerWindow::Order::Normal;
        PlayerWindow::Track track; // its texts shared with the window, not copied
        double volume = 0;
        bool operator==(const Inputs&) const = default;
    };
    Inputs inputs() const;
    // The signalled properties of the Player interface, as they are now.
    QVariantMap snapshot() const;
    void listenForCallsSentAsSignals();
    void publishSoon();
    void publishAfterTick();
    void emitSeeked();

    PlayerWindow& window_;
    TrackTags tags_;
    MprisPlayerAdaptor* playerAdaptor_ = nullptr; // owned by this object
    MprisPlayer player_;
    QDBusConnection connection_;
    QString serviceName_;
    QVariantMap published_;
    Inputs publishedInputs_; // what published_ was made of
    bool publishQueued_ = false;
};
