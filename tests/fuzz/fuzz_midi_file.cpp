// The MIDI file reader on arbitrary bytes: no crash, no hang, and what it gives back holds
// together (events in time order within the song, sysex bodies inside their buffer).
#include "audio/MidiFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const audio::MidiParseResult r = audio::parseMidiFile(bytes);
    if (!r.song)
        return 0;
    const audio::MidiSong& song = *r.song;
    if (song.lengthMicros < 0 || song.lengthMicros > audio::kMaxMidiMicros)
        __builtin_trap();
    std::int64_t lastMicros = 0;
    for (const audio::MidiEvent& ev : song.events) {
        if (ev.micros < lastMicros || ev.micros > song.lengthMicros || ev.status < 0x80)
            __builtin_trap();
        if (ev.status == 0xF0 &&
            std::size_t{ev.sysexOffset} + ev.sysexLength > song.sysexData.size())
            __builtin_trap();
        lastMicros = ev.micros;
    }
    // Time -> tick -> time never lands after the time asked for.
    for (std::int64_t t : {std::int64_t{0}, song.lengthMicros / 2, song.lengthMicros}) {
        const std::int64_t tick = song.tempo.microsToTick(t);
        if (song.tempo.ticksToMicros(tick) > t)
            __builtin_trap();
    }
    return 0;
}
