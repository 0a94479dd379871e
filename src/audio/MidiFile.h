#pragma once
// The Standard MIDI File reader: bytes in, a song out. No file access and no synthesizer, so
// it can be tested and fuzzed on its own. Reads formats 0, 1 (and 2, merged like 1), running
// status, sysex and meta events, the tempo map (or SMPTE time), and plain files as well as files
// wrapped in a RIFF "RMID" chunk.
//
// Memory: the file's bytes while they are read (the caller may let go of the bytes the reading
// is done with as it goes, see parseMidiFile), then about 6 bytes an event (MidiEventList);
// the limits are below. Reading is one pass over every track at once, which stores every event
// once, already at its time.
//
// Damaged files are read as far as they make sense: a chunk length that runs past the end of the
// file is cut at the end, a track that breaks off (bad byte, missing End of Track) ends there.
// Only a file without a usable header is refused.
#include <QByteArrayView>
#include <QString>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

namespace audio {

// One event the synthesizer plays, at an absolute time, as a song's list hands it out.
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

// A song's events in time order, packed: a long song holds millions of them. They are kept
// in pages of 256 events; a page stores the time of its first event, and each event in 6
// bytes (its time from there to 134 s, its status and two 7-bit data bytes). A page whose
// events spread over more than 134 s, which only a sparse song has, keeps them whole (8 bytes
// each). An event is read back by its number in constant time, or by an iterator.
class MidiEventList {
public:
    static constexpr std::size_t kPageEvents = 256;

    std::size_t size() const { return pages_.size() * kPageEvents - (kPageEvents - lastPageSize_); }
    bool empty() const { return pages_.empty(); }
    MidiEvent operator[](std::size_t index) const;
    MidiEvent back() const { return (*this)[size() - 1]; }

    // Adds an event at the end: its time is never before the last one's, its data bytes are
    // below 0x80 and its status is a channel message's (0x80..0xEF) or 0xF0.
    void push_back(const MidiEvent& event);
    // Room for `count` events in packed pages; memory they do not fill is never touched.
    void reserve(std::size_t count);

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = MidiEvent;
        using difference_type = std::ptrdiff_t;
        using reference = MidiEvent;
        using pointer = void;

        const_iterator() = default;
        const_iterator(const MidiEventList* list, std::size_t index) : list_(list), index_(index) {}
        MidiEvent operator*() const { return (*list_)[index_]; }
        MidiEvent operator[](difference_type n) const { return (*list_)[index_ + n]; }
        const_iterator& operator++() { return ++index_, *this; }
        const_iterator operator++(int) { return {list_, index_++}; }
        const_iterator& operator--() { return --index_, *this; }
        const_iterator operator--(int) { return {list_, index_--}; }
        const_iterator& operator+=(difference_type n) { return index_ += n, *this; }
        const_iterator& operator-=(difference_type n) { return index_ -= n, *this; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const_iterator a, const_iterator b) {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }
        friend bool operator==(const_iterator a, const_iterator b) { return a.index_ == b.index_; }
        friend auto operator<=>(const_iterator a, const_iterator b) {
            return a.index_ <=> b.index_;
        }

    private:
        const MidiEventList* list_ = nullptr;
        std::size_t index_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    // Bits 0..26: the time from the page's first event, in microseconds; 27..33: the status
    // (0x80..0xEF as 0..111, 0xF0 as 112); 34..40: data1; 41..47: data2.
    struct Packed {
        std::uint16_t word[3];
    };
    static constexpr std::uint64_t kMaxOffset = (std::uint64_t{1} << 27) - 1;
    struct Page {
        std::uint64_t firstMicros = 0;
        std::uint32_t start = 0; // its first event in packed_, or in whole_
        bool whole = false;      // kept whole in whole_
    };
    // Packs the last page again when an event spreads it beyond kMaxOffset (it moves whole).
    void unpackLastPage();

    std::vector<Page> pages_;
    std::vector<Packed> packed_;
    std::vector<MidiEvent> whole_;
    std::size_t lastPageSize_ = kPageEvents; // events in the last page (full when none)
};

struct MidiSong {
    int format = 0;
    int trackCount = 0;
    MidiTempoMap tempo = MidiTempoMap::forQuarterNotes(96);
    MidiEventList events;         // by time; events of one tick keep track order, then file order
    std::vector<MidiSysex> sysex; // one per 0xF0 event, in the order of events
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
// At most this many events (notes, controllers, sysex ...): about 6 bytes each in memory.
inline constexpr std::size_t kMaxMidiEvents = 16'000'000;
// At most this many tempo changes.
inline constexpr std::size_t kMaxMidiTempoChanges = 1'000'000;
// A song longer than this is cut here (absurd tempos or delta times).
inline constexpr std::int64_t kMaxMidiMicros = std::int64_t{24} * 3600 * 1000000;

// Reads a song from the file's bytes. `release`, when given, is told of ranges of `bytes` that
// the reading is done with, as it goes, so that the caller can let go of them (a long file's
// bytes and its events are never all in memory at once); those bytes are never read again.
using MidiBytesDone = std::function<void(const std::uint8_t* from, const std::uint8_t* to)>;
MidiParseResult parseMidiFile(QByteArrayView bytes, const MidiBytesDone& release = {});

} // namespace audio
