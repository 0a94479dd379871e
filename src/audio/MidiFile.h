#pragma once
// The Standard MIDI File reader: bytes in, a song out. No file access and no synthesizer, so
// it can be tested and fuzzed on its own. Reads formats 0, 1 (and 2, merged like 1), running
// status, sysex and meta events, the tempo map (or SMPTE time), and plain files as well as files
// wrapped in a RIFF "RMID" chunk.
//
// Memory: the file's bytes while it is read, then 8 bytes an event (MidiEvent); the limits are
// below. Reading is two passes over the bytes: the first counts the events and gathers the
// tempo map, the second stores every event once, already at its time.
//
// Damaged files are read as far as they make sense: a chunk length that runs past the end of the
// file is cut at the end, a track that breaks off (bad byte, missing End of Track) ends there.
// Only a file without a usable header is refused.
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace audio {

// One event the synthesizer plays, at an absolute time. Eight bytes: a long song holds
// millions of them.
struct MidiEvent {
    std::uint64_t micros : 40; // microseconds from the start, by the tempo map (a day fits)
    std::uint64_t status : 8;  // 0x80..0xEF: channel message; 0xF0: system exclusive
    std::uint64_t data1 : 8;
    std::uint64_t data2 : 8;
};
static_assert(sizeof(MidiEvent) == 8);

// Where the body of a system exclusive message lies in MidiSong::sysexData, without the
// leading F0 and the closing F7. The n-th 0xF0 event of a song has the n-th of these.
struct MidiSysex {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

// Ticks to time and back. Piecewise linear: each segment runs at one tempo.
class MidiTempoMap {
public:
    // A map for `ticksPerQuarter` (> 0) at the default tempo of 120 beats a minute.
    static MidiTempoMap forQuarterNotes(int ticksPerQuarter);
    // A map for SMPTE time: `framesPerSecond` (24, 25, 29 = 29.97 or 30) × `ticksPerFrame`.
    static MidiTempoMap forSmpte(int framesPerSecond, int ticksPerFrame);

    // Sets `microsPerQuarter` from `tick` on (ignored for SMPTE time). Calls come in tick order.
    void setTempo(std::int64_t tick, std::uint32_t microsPerQuarter);

    std::int64_t ticksToMicros(std::int64_t tick) const;
    // The same for ticks that never go down from one call to the next: `segment` (0 at first)
    // remembers where the last one was, so a whole song converts in one pass.
    std::int64_t ticksToMicros(std::int64_t tick, std::size_t& segment) const;
    // The last tick whose time is not after `micros` (time -> tick, for seeks).
    std::int64_t microsToTick(std::int64_t micros) const;

    std::size_t segmentCount() const { return segments_.size(); }

private:
    struct Segment {
        std::int64_t tick;   // first tick of the segment
        std::int64_t micros; // its time
        std::int64_t num;    // micros per tick = num / den
        std::int64_t den;
    };
    bool smpte_ = false;
    int ticksPerQuarter_ = 0;
    std::vector<Segment> segments_; // in tick order, never empty
};

struct MidiSong {
    int format = 0;
    int trackCount = 0;
    MidiTempoMap tempo = MidiTempoMap::forQuarterNotes(96);
    std::vector<MidiEvent> events; // by time; events of one tick keep track order, then file order
    std::vector<MidiSysex> sysex;  // one per 0xF0 event, in the order of events
    std::vector<std::uint8_t> sysexData;
    std::int64_t lengthTicks = 0;  // the end of the longest track
    std::int64_t lengthMicros = 0; // its time
    int noteCount = 0;             // note-on events with a velocity above 0
};

struct MidiParseResult {
    std::optional<MidiSong> song;
    QString error; // why the file was refused, when song is empty
};

// The limits of what Tovix plays; a file beyond one is refused with a text that says which.
// Files above this size are refused rather than read into memory.
inline constexpr qsizetype kMaxMidiFileBytes = 32 * 1024 * 1024;
// At most this many events (notes, controllers, sysex ...): 8 bytes each in memory.
inline constexpr std::size_t kMaxMidiEvents = 16'000'000;
// At most this many tempo changes.
inline constexpr std::size_t kMaxMidiTempoChanges = 1'000'000;
// A song longer than this is cut here (absurd tempos or delta times).
inline constexpr std::int64_t kMaxMidiMicros = std::int64_t{24} * 3600 * 1000000;

MidiParseResult parseMidiFile(QByteArrayView bytes);

} // namespace audio
