#pragma once
// The real media device: the audio engine behind TMediaPlayer. Opens a track's file once, without
// blocking, as a source chosen by audio::SourcesToTry (".mid", ".midi", ".rmi": our MIDI reader
// and FluidSynth; every other file by its content: MP3, WAV, then FFmpeg), gives it a playback
// session with its own thread, and keeps the process-wide wave volume that every output stream
// gets.
//
// Nothing heavy happens before the first open: the module with the MP3 and WAV decoders and
// libpulse (AudioBackends.h) is loaded then, the sound server is first asked at the first play,
// FFmpeg's module with the first file that needs it, the module with FluidSynth and the
// SoundFont with the first MIDI file. Making the device costs nothing at start.
//
// The output is the sound server's stream inside a ReconnectingSink: when the server goes away
// the track plays on to the clock and the sound comes back where the track is once a server
// answers again; the window hears of both (once each) and of a volume changed in the desktop's
// mixer, which becomes the wave volume of every later stream.
//
// One output stream serves track after track: a track's session gives its output back when it
// closes, and the next track of the same format plays through it (the connection to the sound
// server stays too). The hinted next file is opened by the playing session's thread and joined
// to the end of the open track; open() of that file then hands the joined track over.
//
// Threads: every MediaDevice call comes from the GUI thread. The SessionHost calls (the spare
// output, opening the hinted file, the end reports) come from a track's playback thread;
// spareMutex_ guards the spare output, the end reports reach the GUI thread through events_. A
// spare output left unused for Options::idleOutputMs is closed on the GUI thread.
#include "playback/MediaDevice.h"

#include "audio/PlaybackSession.h"

#include <QObject>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace audio {
class AudioBackends;
} // namespace audio

class AudioEngineDevice final : public MediaDevice, private audio::SessionHost {
public:
    // Makes and starts an output for a format, with the wave volume (none: the output's own).
    using SinkFactory = std::function<std::unique_ptr<audio::AudioSink>(
        const audio::PcmFormat&, std::optional<std::uint32_t> volume)>;

    struct Options {
        // Where to look for the General MIDI SoundFont, in order; empty: the standard places.
        QStringList soundFonts;
        // Makes a new output when none kept fits; empty: PulseAudio, or the null output when
        // no sound server answers. Tests pass their own (a capturing sink).
        SinkFactory sinks;
        // How long an output no track uses is kept for the next one before it is closed, so
        // that the desktop's mixer shows the player's stream only while something plays.
        int idleOutputMs = 5000;
        // The engine's module (libtovix_audio.so) to load; empty: the standard places
        // (audio::loadAudioBackends). Tests pass a copy beside which another module is missing.
        QString module = {};
    };

    AudioEngineDevice();
    explicit AudioEngineDevice(Options options);
    ~AudioEngineDevice() override;

    QString open(const QByteArray& path) override;
    void close() override;
    bool isOpen() const override;
    void play() override;
    void pause() override;
    void stop() override;
    std::int64_t position() const override;
    void seek(std::int64_t units) override;
    std::int64_t length() const override;
    std::optional<DeviceMode> mode() const override;
    bool setWaveVolume(std::uint32_t leftRight) override;
    void hintNext(const QByteArray& path) override;
    void setTrackEndHandler(std::function<void()> handler) override;
    void setOutputHandler(std::function<void(const OutputEvent&)> handler) override;

    // The output the open track plays through once it has played ("pulseaudio", "null"), or
    // an empty string. For logs and tests.
    QString outputName() const;
    // Device units per second of the open track (playback/DeviceUnits.h): 8 for ".mid"
    // files, else 1000.
    int unitsPerSecond() const { return unitsPerSecond_; }

private:
    // `path` opened once, without blocking, as the first source of audio::SourcesToTry that
    // takes it; null with `error` set otherwise. Loads the engine's module at the first call
    // (the GUI thread's first open). Any thread.
    std::unique_ptr<audio::AudioSource> openSource(const QByteArray& path, QString* error);
    std::unique_ptr<audio::AudioSink> makeDefaultSink(const audio::PcmFormat& format,
                                                      std::optional<std::uint32_t> volume);
    // SessionHost: playback threads.
    std::unique_ptr<audio::AudioSink> takeSink(const audio::PcmFormat& format) override;
    void giveBackSink(std::unique_ptr<audio::AudioSink> sink,
                      const audio::PcmFormat& format) override;
    std::unique_ptr<audio::AudioSource> openNext(const QByteArray& path) override;
    void trackEnded(std::uint64_t trackId) override;
    // GUI thread: closes the spare output if it is still the one given back as `generation`.
    void closeIdleSpare(std::uint64_t generation);
    // Any thread (a playback thread, an output's own): what an output tells, to the GUI thread.
    void outputEvent(OutputEvent event);

    Options options_;
    // The wave-volume word for new streams; -1 while never set. Set by the GUI thread, and by
    // an output's thread when the desktop's mixer changes it.
    std::atomic<std::int64_t> waveVolume_{-1};
    // Whether the outputs play to the clock for want of a server (Lost told, Back not yet).
    std::atomic<bool> outputLost_{false};
    std::uint64_t nextTrackId_ = 1;
    // Loaded by the first open (GUI thread); then only used, also by playback threads.
    std::unique_ptr<audio::AudioBackends> backends_;
    std::unique_ptr<audio::PlaybackSession> session_; // the open track, or null
    int unitsPerSecond_ = 1000;

    std::mutex spareMutex_;
    std::unique_ptr<audio::AudioSink> spare_; // guarded by spareMutex_; an output no track uses
    audio::PcmFormat spareFormat_;            // guarded by spareMutex_
    std::uint64_t spareGeneration_ = 0;       // guarded by spareMutex_; counts give-backs

    std::function<void()> endHandler_;                      // GUI thread
    std::function<void(const OutputEvent&)> outputHandler_; // GUI thread
    QObject events_; // GUI thread; end reports are queued to it
};
