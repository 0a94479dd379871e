#pragma once
// The media device seam: what TMediaPlayer drives. The real one is the audio engine
// (src/audio/), tests use a scripted fake. All calls come from the GUI thread.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

enum class DeviceMode : int {
    NotReady = 0,
    Stopped = 1,
    Playing = 2,
    Recording = 3,
    Seeking = 4,
    Paused = 5,
    Open = 6,
};
// How many modes there are: a device's answer outside 0..kDeviceModeCount-1 is no mode.
inline constexpr int kDeviceModeCount = 7;

// What the device tells about the sound output besides a track's end (setOutputHandler).
struct OutputEvent {
    enum class Kind {
        // No sound server answers (it went away, or was never there): tracks play on silently
        // on the device's clock, and the device reconnects by itself. Told once until Back.
        Lost,
        // A sound server answers again: the track sounds on where it is.
        Back,
        // The volume was changed outside the program (the desktop's mixer).
        Volume,
    };
    Kind kind = Kind::Volume;
    // Volume: the new wave-volume word (as setWaveVolume takes it), already the one every
    // later stream gets.
    std::uint32_t volume = 0;
};

class MediaDevice {
public:
    virtual ~MediaDevice() = default;

    // Closes an open track first, then opens `path` (bytes as the file system gives them) and
    // blocks until it is ready to play from the start. Returns an empty string on success,
    // otherwise a clear error text; nothing is open after a failure.
    // When `path` is the hinted next file (hintNext) and the device already joined it to the
    // end of the track that just ended, the prepared track is handed over instead: it is then
    // open, Stopped at position 0, with its own length, exactly as if opened afresh, and the
    // next play() only makes its sound (which already runs) count.
    virtual QString open(const QByteArray& path) = 0;
    // Closes the open track and blocks until its playback thread has ended; no-op when none.
    // Drops and frees whatever was prepared for the hint.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Starts playing from the current position and returns at once; the mode is then Playing.
    // A track Stopped at the position length() (played to its end, or sought there) first
    // rewinds to 0 and plays from the start; a Paused one resumes where it is, even at
    // length() (it then ends at once). No-op when nothing is open or when already Playing.
    virtual void play() = 0;
    // Pauses a playing track (the position stays). No-op otherwise.
    virtual void pause() = 0;
    // Stops and blocks until the output is quiet; the position stays. No-op when none open.
    virtual void stop() = 0;

    // Device units: milliseconds, or eighths of a second for MIDI files.
    virtual std::int64_t position() const = 0;
    // Seeks and blocks; the track is Stopped afterwards at the target (clamped to 0..length).
    virtual void seek(std::int64_t units) = 0;
    virtual std::int64_t length() const = 0;
    // The current mode, or nullopt when no track is open (the query fails).
    virtual std::optional<DeviceMode> mode() const = 0;

    // Process-wide wave volume: low word left, high word right, 0..0xFFFF each. Applied to the
    // stream now playing and remembered for every later one. Returns false when the output
    // cannot take a volume.
    virtual bool setWaveVolume(std::uint32_t leftRight) = 0;

    // The file the player will open and play when the open track ends by itself, or an empty
    // path for none. Returns at once; the hint belongs to the open track (open() and close()
    // forget it). The device may prepare that file ahead and play its first samples right
    // after the last samples of the open track, with no gap; the open() of that path then
    // hands it over. A hint that changes or is withdrawn drops what was prepared (and its
    // sound, when it already plays); a prepared file that fails to open or has changed on
    // disk is never joined, so its error shows at its open() as usual. No-op when none open.
    virtual void hintNext(const QByteArray& path) = 0;

    // Runs `handler` on the GUI thread, from its event loop, each time the open track has
    // played to its end by itself (never after stop(), seek() or close()); an empty handler
    // ends that. A late report for a track that is no longer open is dropped.
    virtual void setTrackEndHandler(std::function<void()> handler) = 0;

    // Runs `handler` on the GUI thread, from its event loop, for each OutputEvent; an empty
    // handler ends that. A Volume event that a later setWaveVolume() overtook is dropped.
    virtual void setOutputHandler(std::function<void(const OutputEvent&)> handler) = 0;
};
