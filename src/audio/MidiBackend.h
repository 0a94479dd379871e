#pragma once
// The MIDI half of the engine: our MIDI source and FluidSynth (with its own many libraries) live
// in a second module, libtovix_midi.so, that the audio module loads on the first MIDI file, so
// that a player of MP3 files never maps them.
#include "audio/AudioSource.h"

#include <QStringList>
#include <memory>

namespace audio {

// One per engine; it keeps the loaded SoundFont.
class MidiBackend {
public:
    virtual ~MidiBackend() = default;
    // Any thread. A source for a Standard MIDI File; not yet opened. Its open() loads the
    // first of `soundFonts` that loads, once for this backend (on whichever thread opens first),
    // and fails with a text naming the package to install when none does.
    virtual std::unique_ptr<AudioSource> newMidiSource(const QStringList& soundFonts) = 0;
};

} // namespace audio

// The MIDI module's one entry point.
extern "C" audio::MidiBackend* tovix_new_midi_backend();
