/*
 * Translates between the MPRIS2 player model and PlayerWindow. It maps the window's status and
 * play order to MPRIS strings, and builds the metadata map from the current row, its caption and
 * any tags. It also turns MPRIS commands into window calls after the range and state checks MPRIS
 * requires. The track id comes from the playlist row, so setPosition can refuse a request aimed at
 * a track that is no longer current.
 */
#include "desktop/MprisPlayer.h"

#include "playlist/PathRules.h"

#include <QDBusObjectPath>
#include <QFile>
#include <QSysInfo>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace {

// Encoded form, so spaces and non-ASCII characters in art paths appear as %XX.
QString fileUrl(const QString& path) {
    return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded());
}

} // namespace

QString MprisPlayer::playbackStatus() const {
    switch (window_.status()) {
    case PlayerWindow::Status::Playing:
        return QStringLiteral("Playing");
    case PlayerWindow::Status::Paused:
        return QStringLiteral("Paused");
    case PlayerWindow::Status::Stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

QString MprisPlayer::loopStatus() const {
    return window_.order() == PlayerWindow::Order::Loop ? QStringLiteral("Playlist")
                                                        : QStringLiteral("None");
}

bool MprisPlayer::shuffle() const {
    return window_.order() == PlayerWindow::Order::Random;
}

// Row 3 gives "/org/tovix/Tovix/Row/3". The id changes whenever the current row changes, even if
// it is the same file.
QString MprisPlayer::trackId() const {
    const int row = window_.track().row;
    if (row < 0) {
        return QString::fromLatin1(kNoTrackPath);
    }
    return QStringLiteral("/org/tovix/Tovix/Row/%1").arg(row);
}

QVariantMap MprisPlayer::metadata() const {
    const PlayerWindow::Track track = window_.track();
    QVariantMap map;
    // The track id is always present. With no current row, it is the only entry.
    map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackId())));
    if (track.row < 0) {
        return map;
    }
    QString title = QFile::decodeName(track.caption);
    if (const std::optional<TrackTagValues> tags = tags_.tags(track.path)) {
        if (!tags->title.isEmpty()) {
            // A non-empty tag title replaces the file-name caption. Artist, album and art are
            // added only when tags supply them.
            title = tags->title;
        }
        if (!tags->artists.isEmpty()) {
            map.insert(QStringLiteral("xesam:artist"), tags->artists);
        }
        if (!tags->album.isEmpty()) {
            map.insert(QStringLiteral("xesam:album"), tags->album);
        }
        if (!tags->artPath.isEmpty()) {
            map.insert(QStringLiteral("mpris:artUrl"), fileUrl(tags->artPath));
        }
    }
    map.insert(QStringLiteral("xesam:title"), title);
    // From the path's own bytes: a name that is not valid UTF-8 keeps them.
    map.insert(QStringLiteral("xesam:url"),
               QString::fromLatin1("file://" + track.path.toPercentEncoding("/")));
    if (track.lengthUs > 0) {
        map.insert(QStringLiteral("mpris:length"), track.lengthUs);
    }
    return map;
}

double MprisPlayer::volume() const {
    return window_.volume();
}

void MprisPlayer::pause() {
    // Pause does nothing unless playing, because playPause shows that window_.pause also resumes
    // from Paused.
    if (window_.status() == PlayerWindow::Status::Playing) {
        window_.pause();
    }
}

void MprisPlayer::playPause() {
    if (window_.status() == PlayerWindow::Status::Stopped) {
        window_.play();
    } else {
        window_.pause();
    }
}

bool MprisPlayer::seek(qint64 offsetUs) {
    // Stopped has no position to move from, so the seek is refused.
    if (window_.status() == PlayerWindow::Status::Stopped) {
        return false;
    }
    return window_.seekToUs(window_.positionUs() + offsetUs);
}

bool MprisPlayer::setPosition(const QString& id, qint64 positionUs) {
    const PlayerWindow::Track track = window_.track();
    // Refuses a stale track id, a negative position, or one past the length. For example, with a
    // length of 180000000 µs, a request for 200000000 returns false.
    if (track.row < 0 || id != trackId() || positionUs < 0 || positionUs > track.lengthUs) {
        return false;
    }
    return window_.seekToUs(positionUs);
}

bool MprisPlayer::openUri(const QString& uri) {
    const QByteArray argument = uri.toUtf8();
    const QByteArray path = ArgumentPath(argument, QSysInfo::machineHostName().toUtf8());
    // A URL of another scheme or host names nothing here; a plain path is taken as given.
    if (path == argument && QUrl(uri).scheme().size() > 1) {
        return false;
    }
    window_.openPaths({path});
    return true;
}

void MprisPlayer::setLoopStatus(const QString& status) {
    if (status == QLatin1String("None")) {
        window_.setOrder(PlayerWindow::Order::Normal);
    } else if (status == QLatin1String("Playlist") || status == QLatin1String("Track")) {
        window_.setOrder(PlayerWindow::Order::Loop);
    }
}

void MprisPlayer::setShuffle(bool on) {
    if (on) {
        window_.setOrder(PlayerWindow::Order::Random);
    } else if (shuffle()) {
        window_.setOrder(PlayerWindow::Order::Normal);
    }
}

void MprisPlayer::setVolume(double fraction) {
    // NaN and infinity cannot be clamped meaningfully and are ignored.
    if (!std::isfinite(fraction)) {
        return;
    }
    // Out-of-range values are clamped first: 1.7 becomes 1.0, which gives kVolumeSteps, and 0.5
    // gives half of kVolumeSteps, rounded.
    window_.setVolumeStep(
        int(std::lround(std::clamp(fraction, 0.0, 1.0) * PlayerWindow::kVolumeSteps)));
}
