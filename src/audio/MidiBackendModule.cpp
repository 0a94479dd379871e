// The MIDI module's side of MidiBackend: our MIDI source rendering through FluidSynth.
#include "audio/MidiBackend.h"
#include "audio/MidiSource.h"
#include "audio/MidiSynth.h"

#include <mutex>

namespace audio {

namespace {

class ModuleMidiBackend final : public MidiBackend {
public:
    std::unique_ptr<AudioSource> newMidiSource(const QStringList& soundFonts) override {
        return std::make_unique<MidiSource>(
            [this, soundFonts](QString* error) { return synth(soundFonts, error); });
    }

private:
    // A MIDI source's open(), on the GUI thread or a playback thread (a track prepared ahead).
    std::shared_ptr<MidiSynth> synth(const QStringList& soundFonts, QString* error) {
        std::lock_guard lock(mutex_);
        if (!synth_)
            synth_ = MidiSynth::create(soundFonts, error);
        return synth_;
    }

    std::mutex mutex_;
    std::shared_ptr<MidiSynth> synth_; // guarded by mutex_; loaded on the first MIDI file
};

} // namespace

} // namespace audio

extern "C" __attribute__((visibility("default"))) audio::MidiBackend* tovix_new_midi_backend() {
    return new audio::ModuleMidiBackend;
}
