/*
 * Implements the two MPRIS2 D-Bus interfaces by forwarding to MprisService and its player.
 * Property reads go straight to the player on each call. Property writes apply at once and then
 * have the service publish the changes. Commands are queued through runSoon, and their lambdas
 * capture this and copies of the arguments. OpenUri checks its argument before queuing, so a
 * refusal can be returned as the call's own error reply.
 */
#include "desktop/MprisAdaptors.h"

#include "desktop/MprisService.h"

#include <QDBusMessage>
#include <QUrl>

// ---- org.mpris.MediaPlayer2 ------------------------------------------------------------------

MprisRootAdaptor::MprisRootAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(service) {}

QStringList MprisRootAdaptor::SupportedMimeTypes() const {
    // The kinds the list takes (the same as the desktop entry's).
    return {QStringLiteral("audio/mpeg"),
            QStringLiteral("audio/x-wav"),
            QStringLiteral("audio/wav"),
            QStringLiteral("audio/x-ms-wma"),
            QStringLiteral("audio/midi"),
            QStringLiteral("audio/x-midi"),
            QStringLiteral("application/x-tovix-playlist")};
}

// Deferred through runSoon, so the D-Bus reply is sent before the window acts.
void MprisRootAdaptor::Raise() {
    service_->runSoon([this] { service_->player().raise(); });
}

void MprisRootAdaptor::Quit() {
    service_->runSoon([this] { service_->player().quit(); });
}

// ---- org.mpris.MediaPlayer2.Player -----------------------------------------------------------

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(service) {}

QString MprisPlayerAdaptor::PlaybackStatus() const {
    return service_->player().playbackStatus();
}

QString MprisPlayerAdaptor::LoopStatus() const {
    return service_->player().loopStatus();
}

// Writes run synchronously, unlike the commands, so the published change follows the setting that
// caused it.
void MprisPlayerAdaptor::setLoopStatus(const QString& status) {
    service_->player().setLoopStatus(status);
    service_->publishChanges();
}

bool MprisPlayerAdaptor::Shuffle() const {
    return service_->player().shuffle();
}

void MprisPlayerAdaptor::setShuffle(bool on) {
    service_->player().setShuffle(on);
    service_->publishChanges();
}

QVariantMap MprisPlayerAdaptor::Metadata() const {
    return service_->player().metadata();
}

double MprisPlayerAdaptor::Volume() const {
    return service_->player().volume();
}

void MprisPlayerAdaptor::setVolume(double volume) {
    service_->player().setVolume(volume);
    service_->publishChanges();
}

// Read fresh on every call, not cached.
qlonglong MprisPlayerAdaptor::Position() const {
    return service_->player().positionUs();
}

void MprisPlayerAdaptor::Play() {
    service_->runSoon([this] { service_->player().play(); });
}

void MprisPlayerAdaptor::Pause() {
    service_->runSoon([this] { service_->player().pause(); });
}

void MprisPlayerAdaptor::PlayPause() {
    service_->runSoon([this] { service_->player().playPause(); });
}

void MprisPlayerAdaptor::Stop() {
    service_->runSoon([this] { service_->player().stop(); });
}

void MprisPlayerAdaptor::Next() {
    service_->runSoon([this] { service_->player().next(); });
}

void MprisPlayerAdaptor::Previous() {
    service_->runSoon([this] { service_->player().previous(); });
}

// A seek that moved the position is told by the Seeked signal that every seek sends
// (MprisService), the window's own included.
void MprisPlayerAdaptor::Seek(qlonglong Offset) {
    // Offset is captured by value because the lambda runs after this call has returned.
    service_->runSoon([this, Offset] { service_->player().seek(Offset); });
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
    // The object path is copied out as a string for the deferred call. MprisPlayer::setPosition
    // compares it with the current track's id.
    service_->runSoon(
        [this, id = TrackId.path(), Position] { service_->player().setPosition(id, Position); });
}

void MprisPlayerAdaptor::OpenUri(const QString& Uri) {
    const QUrl url(Uri);
    if (!Uri.startsWith(QLatin1Char('/')) && !url.isLocalFile()) {
        service_->sendErrorReply(QDBusError::InvalidArgs,
                                 QStringLiteral("Tovix opens local files only, not %1").arg(Uri));
        return;
    }
    service_->runSoon([this, Uri] { service_->player().openUri(Uri); });
}
