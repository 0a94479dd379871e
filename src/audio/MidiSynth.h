#pragma once
// FluidSynth with a General MIDI SoundFont. Made on the first MIDI file the engine opens (the
// SoundFont takes a moment to load), then kept by the engine and lent to one MIDI source at a
// time: a track is closed, and its playback thread joined, before the next one opens.
#include <QString>
#include <QStringList>
#include <memory>

typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_hashtable_t fluid_settings_t;

namespace audio {

class MidiSynth {
public:
    static constexpr int kRate = 44100; // frames a second, stereo
    // FluidSynth's output gain. General MIDI files are mixed for a synthesizer's headroom: at
    // this gain a piano or a drum kit at the default channel volume peaks a few dB below full
    // scale, as MP3 and WAV files do; what a dense arrangement adds beyond that is held below
    // full scale by the source's limiter (MidiSource).
    static constexpr double kGain = 1.8;

    // Where Debian and other systems install a General MIDI SoundFont, the preferred first.
    static QStringList standardSoundFonts();

    // Loads the first of `candidates` that loads. On failure returns null and sets `error` to a
    // text that names the package to install.
    static std::unique_ptr<MidiSynth> create(const QStringList& candidates, QString* error);

    ~MidiSynth();
    MidiSynth(const MidiSynth&) = delete;
    MidiSynth& operator=(const MidiSynth&) = delete;

    fluid_synth_t* synth() const { return synth_; }
    const QString& soundFont() const { return soundFont_; }

private:
    MidiSynth() = default;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    QString soundFont_;
};

} // namespace audio
