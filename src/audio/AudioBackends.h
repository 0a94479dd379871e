#pragma once
// The heavy half of the engine behind one small interface: the FFmpeg source and the PulseAudio
// output live in a module (libtovix_audio.so, built from this folder) that the engine loads on
// its first open; the MIDI source and FluidSynth in a second one that the first loads on the
// first MIDI file (MidiBackend.h). The program therefore starts without loading FFmpeg,
// FluidSynth or libpulse and their many dependencies, and plays MP3 files without FluidSynth's.
#include "audio/AudioSink.h"
#include "audio/AudioSource.h"

#include <QStringList>
#include <memory>

namespace audio {

// One per engine; it keeps the engine's loaded SoundFont and sound-server connection.
class AudioBackends {
public:
    virtual ~AudioBackends() = default;

    // Any thread (the GUI's, or a playback thread preparing the next track). A source for any
    // file FFmpeg decodes; not yet opened.
    virtual std::unique_ptr<AudioSource> newFfmpegSource() = 0;
    // Any thread, as above. A source for a Standard MIDI File; not yet opened. Its open() loads
    // the first of `soundFonts` that loads, once for this backend, and fails with a text naming
    // the package to install when none does.
    virtual std::unique_ptr<AudioSource> newMidiSource(const QStringList& soundFonts) = 0;
    // Any thread (a track's playback thread). A started PulseAudio output for `format`, on the
    // backend's connection, made again when the server went away since the last call. Null when
    // no server answers or it refuses the stream: the caller then plays to the null output.
    virtual std::unique_ptr<AudioSink> newPulseSink(const PcmFormat& format,
                                                    std::optional<std::uint32_t> volume) = 0;
    // Standard places of a General MIDI SoundFont, the preferred first.
    virtual QStringList standardSoundFonts() const = 0;
};

// Loads the module (beside the executable, else where the build put it) and makes a backend.
// Null with `error` set when the module cannot be loaded. GUI thread.
std::unique_ptr<AudioBackends> loadAudioBackends(QString* error);

} // namespace audio

// The module's one entry point.
extern "C" audio::AudioBackends* tovix_new_audio_backends();
