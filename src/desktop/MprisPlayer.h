#pragma once
// What the desktop's media controls see of the main window, and what they may ask of it,
// in the terms of the MPRIS2 player: a playback status, a loop status and a shuffle switch
// made of the play mode, the track's metadata, the volume as a fraction, the position in
// microseconds. Every command runs the window's own handler (the one its menu item, key or
// seek bar runs), so a media key does exactly what the key press in the window does. GUI
// thread only; no D-Bus here (MprisService.h puts it on the bus).
#include <QString>
#include <QVariantMap>

class TForm1;

class MprisPlayer {
public:
    explicit MprisPlayer(TForm1& form) : form_(form) {}

    // ---- State, read afresh from the window and the device on every call ------------------
    // "Playing", "Paused" or "Stopped", from the device mode (nothing open: "Stopped").
    QString playbackStatus() const;
    // "Playlist" in Loop mode, "None" otherwise.
    QString loopStatus() const;
    // True in Random mode.
    bool shuffle() const;
    // The track last started: mpris:trackid (the row's object path, or the no-track path),
    // xesam:title (the row's caption), xesam:url (a file URL), mpris:length (microseconds).
    // Only mpris:trackid when no track was started.
    QVariantMap metadata() const;
    // The volume step as a fraction: step / 20.
    double volume() const;
    // The position of the open track in microseconds; 0 when none is open.
    qint64 positionUs() const;
    // The object path of the row started last, or the no-track path.
    QString trackId() const;

    // ---- Commands --------------------------------------------------------------------------
    // The Play, Pause, Stop, Next and Prev menu items. Pause pauses only a playing track, and
    // PlayPause is Pause for a playing or paused track and Play otherwise.
    void play();
    void pause();
    void playPause();
    void stop();
    void next();
    void previous();
    // Moves the position by `offsetUs` (clamped to the track) as a release of the seek bar
    // at that place does; nothing when no track is open. True when it moved.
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
    // Brings the window to the front; Quit closes it as the Exit command does.
    void raise();
    void quit();

private:
    // Device units of the open track per microsecond: 1000 (ms) or 125000 (MIDI eighths).
    qint64 microsecondsPerUnit() const;
    bool seekToUs(qint64 positionUs);

    TForm1& form_;
};

// The object path of a track that is none.
inline constexpr char kNoTrackPath[] = "/org/mpris/MediaPlayer2/TrackList/NoTrack";
