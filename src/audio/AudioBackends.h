#pragma once
// The heavy half of the engine behind one small interface. The audio module
// (libtovix_audio.so, built from this folder), loaded by the engine on its first open, holds
// the MP3 source (libmpg123), the WAV source (libsndfile) and the PulseAudio output. It loads
// two more modules when a file first needs them: FFmpeg's source (libtovix_ffmpeg.so) for every
// other format, and the MIDI source with FluidSynth (libtovix_midi.so, MidiBackend.h). The
// program therefore starts without any of those libraries, and plays MP3 and WAV files without
// FFmpeg's or FluidSynth's.
#include "audio/AudioSink.h"
#include "audio/AudioSource.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace audio {

enum class SourceKind { Mp3, Wav, Ffmpeg, Midi };

// The one rule of which sources try a file, in order. A MIDI file, known by its name (".mid",
// ".midi" or ".rmi", in any case), goes to the MIDI source alone. Any other file is judged by
// its content, not its name: the MP3 source, then the WAV source, then FFmpeg's, and the first
// that opens it plays it.
std::vector<SourceKind> SourcesToTry(const QByteArray& path);

// One per engine; it keeps the engine's loaded modules, SoundFont and sound-server connection.
class AudioBackends {
public:
    virtual ~AudioBackends() = default;

    // Any thread (the GUI's, or a playback thread preparing the next track). A source of `kind`,
    // not yet opened. A MIDI source's open() loads the first of `soundFonts` that loads, once for
    // this backend, and fails with a text naming the package to install when none does. The
    // first FFmpeg or MIDI source loads its module; when it cannot be loaded, the source's
    // open() says so.
    virtual std::unique_ptr<AudioSource> newSource(SourceKind kind,
                                                   const QStringList& soundFonts) = 0;
    // Any thread, as above. `file` opened by the first of SourcesToTry(file.path()) that takes
    // it; null, with `error` set to the last one's reason, when none does.
    std::unique_ptr<AudioSource> openSource(const TrackFile& file, const QStringList& soundFonts,
                                            QString* error);
    // Any thread (a track's playback thread). A started PulseAudio output for `format`, on the
    // backend's connection, made again when the server went away since the last call. Null when
    // no server answers or it refuses the stream: the caller then plays to the null output.
    virtual std::unique_ptr<AudioSink> newPulseSink(const PcmFormat& format,
                                                    std::optional<std::uint32_t> volume) = 0;
    // Standard places of a General MIDI SoundFont, the preferred first.
    virtual QStringList standardSoundFonts() const = 0;
};

// Loads the module and makes a backend: `module` when given, else the first found beside the
// executable, in the installation's lib/tovix/, or where the build put it. The modules it loads
// later (FFmpeg's, the MIDI one) are those beside it, and no others. Null with `error` set when
// the module cannot be loaded. GUI thread.
std::unique_ptr<AudioBackends> loadAudioBackends(QString* error, const QString& module = {});

} // namespace audio

// The module's one entry point.
extern "C" audio::AudioBackends* tovix_new_audio_backends();
