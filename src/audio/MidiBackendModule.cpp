// The MIDI module's side of MidiBackend: our MIDI source rendering through FluidSynth.
#include "audio/MidiBackend.h"
#include "audio/MidiSource.h"
#include "audio/MidiSynth.h"

namespace audio {

namespace {

class ModuleMidiBackend final : public MidiBackend {
public:
    std::unique_ptr<AudioSource> newMidiSource(const QStringList& soundFonts) override {
        return std::make_unique<MidiSource>(
            [this, soundFonts](QString* error) { return synth(soundFonts, error); });
    }

private:
    // GUI thread (a MIDI source's open()).
    std::shared_ptr<MidiSynth> synth(const QStringList& soundFonts, QString* error) {
        if (!synth_)
            synth_ = MidiSynth::create(soundFonts, error);
        return synth_;
    }

    std::shared_ptr<MidiSynth> synth_; // GUI thread only; loaded on the first MIDI file
};

} // namespace

} // namespace audio

extern "C" __attribute__((visibility("default"))) audio::MidiBackend* tovix_new_midi_backend() {
    return new audio::ModuleMidiBackend;
}
