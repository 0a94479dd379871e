#pragma once
// TMediaPlayer: the main window's hidden media player component (MediaPlayer1). It holds the
// name of the file to open and drives the media device (src/playback/MediaDevice.h), turning
// the device's answers into the errors callers expect. It draws nothing. GUI thread only.
//
// Units are the open device's: milliseconds, or eighths of a second for ".mid" files.
#include "playback/MediaDevice.h"

#include <QByteArray>
#include <QObject>
#include <optional>

class TMediaPlayer : public QObject {
    Q_OBJECT
public:
    // `device` must outlive the player.
    explicit TMediaPlayer(MediaDevice& device, QObject* parent = nullptr);
    ~TMediaPlayer() override;

    // The file the next Open opens: the path's bytes as the file system gives them.
    const QByteArray& FileName() const { return fileName_; }
    void SetFileName(const QByteArray& path) { fileName_ = path; }

    // Closes an open track first, then opens FileName and waits until it is ready to play
    // from the start. On failure raises EMCIDeviceError with the device's text ("Unknown
    // error code" when it gives none); nothing is open then.
    void Open();
    // Closes the open track (waits for its playback to end); nothing happens when none is open.
    void Close();

    // Plays from the current position and returns at once; Mode is then Playing. At the
    // position Length it first goes back to the start. Raises "No MCI device open" when
    // nothing is open, like Pause, Stop, SetPosition and Length.
    void Play();
    // Pauses a playing track; the position stays. Does nothing in another mode.
    void Pause();
    // Stops and waits until the output is quiet; the position stays.
    void Stop();

    // The current position; 0 when nothing is open.
    int Position() const;
    // Seeks and waits; the track is then Stopped at the target. A target outside 0..Length
    // is taken as the nearer end and never raises.
    void SetPosition(int position);
    // The length of the open track.
    int Length() const;

    // The open track's mode; nullopt when nothing is open (the query fails).
    std::optional<DeviceMode> Mode() const;

    // Tells the device which file the tick will open and play when the open track ends by
    // itself (empty: none known), so that it can follow without a gap. Reaches the device only
    // when the hint changes; Open and Close forget it, as the device does.
    void HintNext(QByteArrayView path);
    const QByteArray& NextHint() const { return hint_; }

    MediaDevice& Device() const { return device_; }

Q_SIGNALS:
    // The open track has played to its end by itself (queued from the device; GUI thread).
    void TrackEnded();
    // No sound server answers: the track plays on silently and the device reconnects by
    // itself (queued from the device, once until OutputBack).
    void OutputLost();
    void OutputBack();
    // The desktop's mixer changed the volume: `leftRight` is the new wave-volume word, already
    // the device's (queued from the device).
    void VolumeChangedOutside(quint32 leftRight);

private:
    void requireOpen() const;

    MediaDevice& device_;
    QByteArray fileName_;
    QByteArray hint_; // the last hint the device was given for the open track
};
