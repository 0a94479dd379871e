#pragma once
// The Standard MIDI File reader: bytes in, a song out. No file access and no synthesizer, so
// it can be tested and fuzzed on its own. Reads formats 0, 1 (and 2, merged like 1), running
// status, sysex and meta events, the tempo map (or SMPTE time), and plain files as well as files
// wrapped in a RIFF "RMID" chunk.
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

// One event the synthesizer plays, at an absolute time.
struct MidiEvent {
    std::int64_t tick = 0;   // file ticks from the start
    std::int64_t micros = 0; // microseconds from the start, by the tempo map
    std::uint8_t status = 0; // 0x80..0xEF: channel message; 0xF0: system exclusive
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    std::uint32_t sysexOffset = 0; // for 0xF0: the message body in MidiSong::sysexData,
    std::uint32_t sysexLength = 0; // without the leading F0 and the closing F7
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
    std::vector<std::uint8_t> sysexData;
    std::int64_t lengthTicks = 0;  // the end of the longest track
    std::int64_t lengthMicros = 0; // its time
    int noteCount = 0;             // note-on events with a velocity above 0
};

struct MidiParseResult {
    std::optional<MidiSong> song;
    QString error; // why the file was refused, when song is empty
};

// Files above this size are refused rather than read into memory.
inline constexpr qsizetype kMaxMidiFileBytes = 16 * 1024 * 1024;
// A song longer than this is cut here (absurd tempos or delta times).
inline constexpr std::int64_t kMaxMidiMicros = std::int64_t{24} * 3600 * 1000000;

MidiParseResult parseMidiFile(QByteArrayView bytes);

} // namespace audio
