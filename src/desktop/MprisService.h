#pragma once
// Tovix on the session bus as an MPRIS2 media player: the name org.mpris.MediaPlayer2.tovix
// (a second instance adds ".instance<pid>"), the object /org/mpris/MediaPlayer2 with its two
// interfaces (MprisAdaptors.h), and PropertiesChanged signals when what the player shows
// changes. Changes are looked for after every command the bus gave, after every tick of the
// playback timer, every volume change and every key or mouse release in the program, so
// nothing is polled while the player sits idle. GUI thread only.
#include "desktop/MprisPlayer.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QByteArray>
#include <QVariantMap>
#include <functional>
#include <optional>

class TForm1;

// The adaptors' calls carry their D-Bus context here (an adaptor's context is its parent's).
class MprisService : public QObject, public QDBusContext {
    Q_OBJECT
public:
    MprisService(TForm1& form, QDBusConnection connection);
    ~MprisService() override;

    // Puts the player on the bus. False, with nothing left registered, when the bus is not
    // there or refuses both names.
    bool start();
    // The bus name owned after start(); empty before or when it failed.
    const QString& serviceName() const { return serviceName_; }

    MprisPlayer& player() { return player_; }
    // Runs `command` on the next turn of the event loop (errors go to the error box, as from
    // any handler), then looks for changes to signal.
    void runSoon(std::function<void()> command);
    // Compares what the player shows with what was last signalled and sends one
    // PropertiesChanged signal with the differences.
    void publishChanges();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window's and the device's state that the signalled properties are made of, read
    // without allocating: a tick of the playback timer that changed none of it signals nothing
    // and builds nothing.
    struct Inputs {
        std::optional<int> mode; // the device mode; none when nothing is open
        int length = 0;
        int currentIndex = -1;
        QByteArray fileName; // shared with the player, not copied
        QString modeText;    // shared with the mode button, not copied
        int volume = 0;
        bool operator==(const Inputs&) const = default;
    };
    Inputs inputs() const;
    // The signalled properties of the Player interface, as they are now.
    QVariantMap snapshot() const;
    void publishSoon();
    void publishAfterTick();

    TForm1& form_;
    MprisPlayer player_;
    QDBusConnection connection_;
    QString serviceName_;
    QVariantMap published_;
    Inputs publishedInputs_; // what published_ was made of
    bool publishQueued_ = false;
};
