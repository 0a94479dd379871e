// Where a General MIDI SoundFont is looked for. Apart from the synthesizer, so that the audio
// module can name the places without loading FluidSynth.
#include "audio/MidiSynth.h"

namespace audio {

QStringList MidiSynth::standardSoundFonts() {
    return {
        QStringLiteral("/usr/share/sounds/sf2/default-GM.sf2"),
        QStringLiteral("/usr/share/sounds/sf2/FluidR3_GM.sf2"),
        QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2"),
        QStringLiteral("/usr/share/sounds/sf3/default-GM.sf3"),
        QStringLiteral("/usr/share/sounds/sf3/FluidR3Mono_GM.sf3"),
        QStringLiteral("/usr/share/soundfonts/default.sf2"),
        QStringLiteral("/usr/share/soundfonts/FluidR3_GM.sf2"),
        QStringLiteral("/usr/share/soundfonts/default.sf3"),
    };
}

} // namespace audio
