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
    if (song.events.size() > audio::kMaxMidiEvents)
        __builtin_trap();
    std::int64_t lastMicros = 0;
    std::size_t sysex = 0;
    for (const audio::MidiEvent& ev : song.events) {
        const auto micros = static_cast<std::int64_t>(ev.micros);
        if (micros < lastMicros || micros > song.lengthMicros || ev.status < 0x80)
            __builtin_trap();
        if (ev.status == 0xF0) {
            if (sysex == song.sysex.size())
                __builtin_trap();
            const audio::MidiSysex& body = song.sysex[sysex++];
            if (std::size_t{body.offset} + body.length > song.sysexData.size())
                __builtin_trap();
        }
        lastMicros = micros;
    }
    if (sysex != song.sysex.size())
        __builtin_trap();
    // Time -> tick -> time never lands after the time asked for.
    for (std::int64_t t : {std::int64_t{0}, song.lengthMicros / 2, song.lengthMicros}) {
        const std::int64_t tick = song.tempo.microsToTick(t);
        if (song.tempo.ticksToMicros(tick) > t)
            __builtin_trap();
    }
    return 0;
}
