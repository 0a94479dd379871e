#pragma once
// The real media device: the audio engine behind TMediaPlayer. Opens a track as a source
// chosen by the file's extension (".mid", ".midi", ".rmi": our MIDI reader and FluidSynth;
// everything else: FFmpeg), gives it a playback session with its own thread, and keeps the
// process-wide wave volume that every output stream gets.
//
// Nothing heavy happens before the first open: the module with FFmpeg, FluidSynth and libpulse
// (AudioBackends.h) is loaded then, the sound server is first asked at the first play, the
// SoundFont is loaded with the first MIDI file. Making the device costs nothing at start.
//
// Threads: every MediaDevice call comes from the GUI thread. The sink factory runs on the
// playback thread of a track; mutex_ guards what it shares with the GUI thread.
#include "platform/MediaDevice.h"

#include "audio/PlaybackSession.h"

#include <QStringList>
#include <atomic>
#include <memory>

namespace audio {
class AudioBackends;
} // namespace audio

class AudioEngineDevice final : public MediaDevice {
public:
    struct Options {
        // Where to look for the General MIDI SoundFont, in order; empty: the standard places.
        QStringList soundFonts;
        // Makes the output of each track; empty: PulseAudio, or the null output when no sound
        // server answers. Tests pass their own (a capturing sink).
        audio::PlaybackSession::SinkFactory sinks;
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

    // The output the open track plays through once it has played ("pulseaudio", "null"), or
    // an empty string. For logs and tests.
    QString outputName() const;
    // Device units per second of the open track: 8 for ".mid" files, else 1000.
    int unitsPerSecond() const { return unitsPerSecond_; }

private:
    std::unique_ptr<audio::AudioSink> makeDefaultSink(const audio::PcmFormat& format,
                                                      std::optional<std::uint32_t> volume);

    Options options_;
    // The wave-volume word for new streams; -1 while never set.
    std::atomic<std::int64_t> waveVolume_{-1};
    std::uint64_t nextTrackId_ = 1;
    // Loaded by the first open (GUI thread); then only used, also by playback threads.
    std::unique_ptr<audio::AudioBackends> backends_;
    std::unique_ptr<audio::PlaybackSession> session_; // the open track, or null
    int unitsPerSecond_ = 1000;
};
