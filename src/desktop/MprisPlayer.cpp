#include "desktop/MprisPlayer.h"

#include "framework/ErrorBox.h"
#include "framework/Pump.h"
#include "widgets/TSpeedButton.h"
#include "widgets/TTrackBar.h"
#include "widgets/TYTrackBar.h"
#include "main_window/Unit1.h"
#include "playback/DeviceUnits.h"
#include "playback/PlayOrder.h"
#include "playback/TMediaPlayer.h"
#include "playlist/PathRules.h"
#include "playlist/TListView.h"

#include <QAction>
#include <QDBusObjectPath>
#include <QFile>
#include <QSysInfo>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kVolumeSteps = 20;

} // namespace

QString MprisPlayer::playbackStatus() const {
    const std::optional<DeviceMode> mode = form_.MediaPlayer1->Mode();
    if (mode == DeviceMode::Playing) {
        return QStringLiteral("Playing");
    }
    if (mode == DeviceMode::Paused) {
        return QStringLiteral("Paused");
    }
    return QStringLiteral("Stopped");
}

QString MprisPlayer::loopStatus() const {
    return PlayModeOf(form_.BtnMode->text()) == PlayMode::Loop ? QStringLiteral("Playlist")
                                                               : QStringLiteral("None");
}

bool MprisPlayer::shuffle() const {
    return PlayModeOf(form_.BtnMode->text()) == PlayMode::Random;
}

QString MprisPlayer::trackId() const {
    if (form_.CurrentIndex < 0 || form_.MediaPlayer1->FileName().isEmpty()) {
        return QString::fromLatin1(kNoTrackPath);
    }
    return QStringLiteral("/org/tovix/Tovix/Row/%1").arg(form_.CurrentIndex);
}

QVariantMap MprisPlayer::metadata() const {
    QVariantMap map;
    map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackId())));
    const QByteArray path = form_.MediaPlayer1->FileName();
    if (form_.CurrentIndex < 0 || path.isEmpty()) {
        return map;
    }
    // The row's caption while the row still holds the track; after the list was edited,
    // the file name the caption was made of.
    QByteArray caption = FileNamePart(path);
    if (form_.CurrentIndex < form_.ListView1->Count() &&
        form_.ListView1->Row(form_.CurrentIndex).path() == path) {
        caption = form_.ListView1->Row(form_.CurrentIndex).caption;
    }
    map.insert(QStringLiteral("xesam:title"), QFile::decodeName(caption));
    map.insert(QStringLiteral("xesam:url"),
               QString::fromLatin1(QUrl::fromLocalFile(QFile::decodeName(path)).toEncoded()));
    if (form_.MediaPlayer1->Device().isOpen()) {
        const qint64 length = form_.MediaPlayer1->Length();
        if (length > 0) {
            map.insert(QStringLiteral("mpris:length"), length * microsecondsPerUnit());
        }
    }
    return map;
}

double MprisPlayer::volume() const {
    return double(form_.TrackBar2->Position()) / kVolumeSteps;
}

qint64 MprisPlayer::microsecondsPerUnit() const {
    return 1'000'000 / DeviceUnitsPerSecond(form_.MediaPlayer1->FileName());
}

qint64 MprisPlayer::positionUs() const {
    if (!form_.MediaPlayer1->Device().isOpen()) {
        return 0;
    }
    return qint64(form_.MediaPlayer1->Position()) * microsecondsPerUnit();
}

void MprisPlayer::play() {
    form_.Play1Click();
}

void MprisPlayer::pause() {
    if (form_.MediaPlayer1->Mode() == DeviceMode::Playing) {
        form_.Pause1Click();
    }
}

void MprisPlayer::playPause() {
    if (form_.PlayingOrPaused()) {
        form_.Pause1Click();
    } else {
        form_.Play1Click();
    }
}

void MprisPlayer::stop() {
    form_.Stop1Click();
}

void MprisPlayer::next() {
    form_.Next1Click();
}

void MprisPlayer::previous() {
    form_.Prev1Click();
}

bool MprisPlayer::seekToUs(qint64 positionUs) {
    if (!form_.IsMedia()) {
        return false;
    }
    const qint64 perUnit = microsecondsPerUnit();
    const qint64 length = form_.MediaPlayer1->Length();
    const qint64 units = std::clamp<qint64>(positionUs / perUnit, 0, std::max<qint64>(length, 0));
    // What a drag of the seek bar to that place and its release do.
    form_.TrackBar1->SetPosition(int(units));
    form_.SeekDragging = true;
    form_.TrackBar1MouseUp(Qt::LeftButton, Qt::NoModifier, 0, 0);
    return true;
}

bool MprisPlayer::seek(qint64 offsetUs) {
    return seekToUs(positionUs() + offsetUs);
}

bool MprisPlayer::setPosition(const QString& id, qint64 positionUs) {
    if (id != trackId() || id == QLatin1String(kNoTrackPath) || positionUs < 0 ||
        !form_.MediaPlayer1->Device().isOpen() ||
        positionUs > qint64(form_.MediaPlayer1->Length()) * microsecondsPerUnit()) {
        return false;
    }
    return seekToUs(positionUs);
}

bool MprisPlayer::openUri(const QString& uri) {
    const QByteArray argument = uri.toUtf8();
    const QByteArray path = ArgumentPath(argument, QSysInfo::machineHostName().toUtf8());
    // A URL of another scheme or host names nothing here; a plain path is taken as given.
    if (path == argument && QUrl(uri).scheme().size() > 1) {
        return false;
    }
    const PathAction action = ActionForPath(path);
    const int before = form_.ListView1->Count();
    form_.FileToListView(path);
    Pump();
    const int after = form_.ListView1->Count();
    if (action == PathAction::AddRow && after == before + 1) {
        // The new row is the one to play.
        form_.ClearSelection();
        form_.FocusSelect(after - 1);
    } else if (action == PathAction::ReadPlaylist && after > 0) {
        // A playlist file replaced the list: its first row plays.
        form_.ClearSelection();
    } else {
        // Refused with a notice at the list, or an empty playlist: nothing to play.
        return true;
    }
    form_.PlayClick();
    return true;
}

void MprisPlayer::setLoopStatus(const QString& status) {
    if (status == QLatin1String("None")) {
        form_.Normal1Click();
    } else if (status == QLatin1String("Playlist") || status == QLatin1String("Track")) {
        form_.Repeat1Click();
    }
}

void MprisPlayer::setShuffle(bool on) {
    if (on) {
        form_.Shuffle1Click();
    } else if (shuffle()) {
        form_.Normal1Click();
    }
}

void MprisPlayer::setVolume(double fraction) {
    if (!std::isfinite(fraction)) {
        return;
    }
    const int step = int(std::lround(std::clamp(fraction, 0.0, 1.0) * kVolumeSteps));
    form_.TrackBar2->SetPosition(step);
}

void MprisPlayer::raise() {
    form_.showNormal();
    form_.raise();
    form_.activateWindow();
}

void MprisPlayer::quit() {
    form_.Exit1Click();
}
