#pragma once
// FluidSynth with a General MIDI SoundFont. Made on the first MIDI file the engine opens (the
// SoundFont takes a moment to load), then kept by the engine and shared by its MIDI sources.
// Only one playback thread renders at a time, but two sources may be open at once (the track
// that plays and the next one, prepared to follow it without a gap): a source takes the
// synthesizer at its read or seek, and one that finds it was used by another since starts from
// a reset synthesizer.
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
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

    // Renders `frames` frames into `left` and `right`. FluidSynth renders in blocks of 64 frames
    // and hands out the rest of a block at the next call.
    void render(int frames, float* left, float* right);
    // Silences every voice at once and resets every channel, and drops the rest of the block
    // already rendered, which still holds what sounded before. The next frames start clean but
    // for the reverb's dying tail (about -60 dBFS), which FluidSynth offers no way to clear.
    void reset();
    const QString& soundFont() const { return soundFont_; }

    // Makes source `user` (a number unique to it, never 0) the one that renders. True when it
    // was already, so that the synthesizer still holds that source's state; false when the
    // source must first reset it and bring it to its own state.
    bool take(std::uint64_t user) { return user_.exchange(user) == user; }
    // The source `user` goes: a later one must not mistake the synthesizer's state for its own.
    void release(std::uint64_t user) {
        std::uint64_t expected = user;
        user_.compare_exchange_strong(expected, 0);
    }

private:
    MidiSynth() = default;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    QString soundFont_;
    std::atomic<std::uint64_t> user_{0}; // the source whose state the synthesizer holds
    std::uint64_t rendered_ = 0;         // frames handed out since it was made
};

} // namespace audio
