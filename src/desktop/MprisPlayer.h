#pragma once
// What the desktop's media controls see of the player window, and what they may ask of it,
// in the terms of the MPRIS2 player: a playback status, a loop status and a shuffle switch
// made of the play mode, the track's metadata (with its tags, TrackTags.h), the volume as a
// fraction, the position in microseconds. Every command runs one of the window's
// (PlayerWindow.h). GUI thread only; no D-Bus here (MprisService.h puts it on the bus).
#include "desktop/PlayerWindow.h"
#include "desktop/TrackTags.h"

#include <QString>
#include <QVariantMap>

class MprisPlayer {
public:
    explicit MprisPlayer(PlayerWindow& window, TrackTags& tags) : window_(window), tags_(tags) {}

    PlayerWindow& window() { return window_; }

    // ---- State, read afresh from the window on every call -------------------------------
    // "Playing", "Paused" or "Stopped".
    QString playbackStatus() const;
    // "Playlist" in Loop mode, "None" otherwise.
    QString loopStatus() const;
    // True in Random mode.
    bool shuffle() const;
    // The track last started: mpris:trackid (the row's object path, or the no-track path),
    // xesam:title (the file's title tag, else the row's caption), xesam:artist, xesam:album
    // and mpris:artUrl (its embedded picture) when the file has them, xesam:url (a file URL),
    // mpris:length (microseconds). Only mpris:trackid when no track was started. The tags
    // come once read: until then the title is the caption, and TrackTags::ready() follows.
    QVariantMap metadata() const;
    // The volume heard as a fraction: the slider's step / 20, or the exact value the desktop's
    // mixer set.
    double volume() const;
    // The position of a playing or paused track in microseconds; 0 otherwise.
    qint64 positionUs() const { return window_.positionUs(); }
    // The object path of the row started last, or the no-track path.
    QString trackId() const;

    // ---- Commands --------------------------------------------------------------------------
    // Play, Stop, Next and Previous are the window's. Pause pauses only a playing track, and
    // PlayPause is Pause for a playing or paused track and Play otherwise.
    void play() { window_.play(); }
    void pause();
    void playPause();
    void stop() { window_.stop(); }
    void next() { window_.next(); }
    void previous() { window_.previous(); }
    // Moves the position of a playing or paused track by `offsetUs` (held to the track) as a
    // release of the seek bar at that place does; nothing when stopped. True when it moved.
    bool seek(qint64 offsetUs);
    // The same to `positionUs`, when `trackId` is the current track's and the position lies
    // within it; otherwise nothing.
    bool setPosition(const QString& trackId, qint64 positionUs);
    // Adds `uri` (a local file URL or a path) to the list as a start-up argument is added,
    // and plays it: the new row, or the first row of a playlist file read. False (and
    // nothing done) for a URL that names no local file.
    bool openUri(const QString& uri);
    // "None" sets Normal mode, "Playlist" and "Track" Loop mode; other texts are ignored.
    void setLoopStatus(const QString& status);
    // True sets Random mode; false sets Normal mode when Random was on.
    void setShuffle(bool on);
    // Sets the volume slider to the nearest of its 21 steps, which runs its change handler.
    void setVolume(double fraction);
    void raise() { window_.raise(); }
    void quit() { window_.quit(); }

private:
    PlayerWindow& window_;
    TrackTags& tags_;
};

// The object path of a track that is none.
inline constexpr char kNoTrackPath[] = "/org/mpris/MediaPlayer2/TrackList/NoTrack";
