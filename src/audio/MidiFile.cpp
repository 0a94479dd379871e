#include "audio/MidiFile.h"

#include <algorithm>
#include <limits>
#include <queue>

namespace audio {

namespace {

// The header counts tracks in 16 bits.
constexpr std::size_t kMaxMidiTracks = 65535;

// Large enough for any song we keep (kMaxMidiMicros), small enough that sums cannot overflow.
constexpr std::int64_t kTimeCeiling = std::numeric_limits<std::int64_t>::max() / 4;

std::int64_t saturate(__int128 v) {
    if (v > kTimeCeiling)
        return kTimeCeiling;
    if (v < 0)
        return 0;
    return static_cast<std::int64_t>(v);
}

std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}
std::uint32_t le32(const std::uint8_t* p) {
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) |
           std::uint32_t{p[0]};
}
int be16(const std::uint8_t* p) {
    return (p[0] << 8) | p[1];
}

bool hasId(const std::uint8_t* p, const char* id) {
    return std::equal(p, p + 4, reinterpret_cast<const std::uint8_t*>(id));
}

// A MIDI variable-length quantity: at most four bytes, seven bits each.
bool readVarLen(const std::uint8_t*& p, const std::uint8_t* end, std::uint32_t& out) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        if (p == end)
            return false;
        const std::uint8_t b = *p++;
        value = (value << 7) | (b & 0x7F);
        if (!(b & 0x80)) {
            out = value;
            return true;
        }
    }
    return false;
}

// Walks one track chunk item by item: channel messages, system exclusive messages and tempo
// changes, each at its tick. A track that breaks off (bad byte, missing End of Track) ends
// with its last complete event.
class TrackCursor {
public:
    enum class Kind { Channel, Sysex, Tempo };

    TrackCursor(const std::uint8_t* p, const std::uint8_t* end) : p_(p), end_(end) {}

    // Moves to the next item; false at the end of the track (endTick() then tells where).
    bool next();
    std::int64_t endTick() const { return lastTick_; }
    // The first byte the cursor may still read: its item's, when that is a sysex body not yet
    // taken, else the next item's; the end once the track has ended.
    const std::uint8_t* needed() const {
        return ended_ ? end_ : kind == Kind::Sysex ? std::min(body, p_) : p_;
    }

    Kind kind = Kind::Channel;
    std::int64_t tick = 0;
    std::uint8_t status = 0, data1 = 0, data2 = 0; // Channel
    const std::uint8_t* body = nullptr;            // Sysex: without F0 and the closing F7
    std::uint32_t bodyLength = 0;                  // Sysex
    std::uint32_t microsPerQuarter = 0;            // Tempo

private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
    std::int64_t lastTick_ = 0; // tick of the last complete event
    std::uint8_t running_ = 0;  // running status; 0 when none
    bool ended_ = false;
};

bool TrackCursor::next() {
    while (!ended_ && p_ < end_) {
        std::uint32_t delta = 0;
        if (!readVarLen(p_, end_, delta) || p_ == end_)
            break;
        tick += delta;
        std::uint8_t st = *p_;
        if (st & 0x80) {
            ++p_;
        } else if (running_) {
            st = running_;
        } else {
            break; // a data byte with no status to run on: the track breaks off here
        }

        if (st == 0xFF) { // meta event; running status survives it (lenient on purpose)
            if (p_ == end_)
                break;
            const std::uint8_t type = *p_++;
            std::uint32_t len = 0;
            if (!readVarLen(p_, end_, len) || len > static_cast<std::uint64_t>(end_ - p_))
                break;
            const std::uint8_t* data = p_;
            p_ += len;
            lastTick_ = tick;
            if (type == 0x2F) { // End of Track
                ended_ = true;
                return false;
            }
            if (type == 0x51 && len >= 3) {
                kind = Kind::Tempo;
                microsPerQuarter =
                    (std::uint32_t{data[0]} << 16) | (std::uint32_t{data[1]} << 8) | data[2];
                return true;
            }
            continue;
        }
        if (st == 0xF0 || st == 0xF7) { // system exclusive, or an escaped packet
            running_ = 0;
            std::uint32_t len = 0;
            if (!readVarLen(p_, end_, len) || len > static_cast<std::uint64_t>(end_ - p_))
                break;
            const std::uint8_t* data = p_;
            p_ += len;
            lastTick_ = tick;
            if (st == 0xF7)
                continue;
            kind = Kind::Sysex;
            body = data;
            bodyLength = len > 0 && data[len - 1] == 0xF7 ? len - 1 : len;
            return true;
        }
        if (st > 0xF0)
            break; // system common and real-time bytes do not belong in a file

        running_ = st;
        const int type = st & 0xF0;
        const int count = (type == 0xC0 || type == 0xD0) ? 1 : 2;
        if (end_ - p_ < count)
            break;
        const std::uint8_t d1 = p_[0];
        const std::uint8_t d2 = count == 2 ? p_[1] : 0;
        if ((d1 | d2) & 0x80)
            break;
        p_ += count;
        lastTick_ = tick;
        kind = Kind::Channel;
        status = st;
        data1 = d1;
        data2 = d2;
        return true;
    }
    ended_ = true;
    return false;
}

// The Standard MIDI File inside a RIFF "RMID" file, or an empty view when there is none.
QByteArrayView unwrapRmid(QByteArrayView bytes) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto* end = b + bytes.size();
    const std::uint8_t* p = b + 12;
    while (end - p >= 8) {
        const std::uint32_t len = le32(p + 4);
        const std::uint8_t* body = p + 8;
        const std::uint64_t avail = static_cast<std::uint64_t>(end - body);
        const std::uint64_t take = std::min<std::uint64_t>(len, avail);
        if (hasId(p, "data"))
            return QByteArrayView(reinterpret_cast<const char*>(body),
                                  static_cast<qsizetype>(take));
        p = body + take + (take & 1); // RIFF chunks are padded to an even length
    }
    return {};
}

} // namespace

MidiEvent MidiEventList::operator[](std::size_t index) const {
    const Page& page = pages_[index / kPageEvents];
    const std::size_t at = page.start + index % kPageEvents;
    if (page.whole)
        return whole_[at];
    const Packed& p = packed_[at];
    const std::uint64_t bits = std::uint64_t{p.word[0]} | (std::uint64_t{p.word[1]} << 16) |
                               (std::uint64_t{p.word[2]} << 32);
    const auto kind = static_cast<std::uint8_t>((bits >> 27) & 0x7F);
    MidiEvent ev{};
    ev.micros = page.firstMicros + (bits & kMaxOffset);
    ev.status = kind < 112 ? 0x80 + kind : 0xF0;
    ev.data1 = (bits >> 34) & 0x7F;
    ev.data2 = (bits >> 41) & 0x7F;
    return ev;
}

void MidiEventList::reserve(std::size_t count) {
    packed_.reserve(count);
    pages_.reserve(count / kPageEvents + 1);
}

void MidiEventList::unpackLastPage() {
    Page& page = pages_.back();
    const std::size_t first = (pages_.size() - 1) * kPageEvents;
    const auto start = static_cast<std::uint32_t>(whole_.size());
    for (std::size_t i = 0; i < lastPageSize_; ++i)
        whole_.push_back((*this)[first + i]);
    packed_.resize(page.start);
    page.start = start;
    page.whole = true;
}

void MidiEventList::push_back(const MidiEvent& event) {
    if (lastPageSize_ == kPageEvents) {
        pages_.push_back({event.micros, 0, false});
        pages_.back().start = static_cast<std::uint32_t>(packed_.size());
        lastPageSize_ = 0;
    }
    Page& page = pages_.back();
    const std::uint64_t offset = event.micros - page.firstMicros;
    if (!page.whole && offset > kMaxOffset)
        unpackLastPage();
    ++lastPageSize_;
    if (page.whole) {
        whole_.push_back(event);
        return;
    }
    const std::uint64_t kind = event.status == 0xF0 ? 112 : event.status - 0x80u;
    const std::uint64_t bits = offset | (kind << 27) | (std::uint64_t{event.data1 & 0x7Fu} << 34) |
                               (std::uint64_t{event.data2 & 0x7Fu} << 41);
    packed_.push_back({{static_cast<std::uint16_t>(bits), static_cast<std::uint16_t>(bits >> 16),
                        static_cast<std::uint16_t>(bits >> 32)}});
}

MidiTempoMap MidiTempoMap::forQuarterNotes(int ticksPerQuarter) {
    MidiTempoMap map;
    map.ticksPerQuarter_ = std::max(1, ticksPerQuarter);
    map.segments_.push_back({0, 0, 500000, map.ticksPerQuarter_});
    return map;
}

MidiTempoMap MidiTempoMap::forSmpte(int framesPerSecond, int ticksPerFrame) {
    MidiTempoMap map;
    map.smpte_ = true;
    const std::int64_t tpf = std::max(1, ticksPerFrame);
    if (framesPerSecond == 29) // 30 drop-frame: 29.97 frames a second
        map.segments_.push_back({0, 0, std::int64_t{1000000} * 1001, 30000 * tpf});
    else
        map.segments_.push_back({0, 0, 1000000, std::max(1, framesPerSecond) * tpf});
    return map;
}

void MidiTempoMap::setTempo(std::int64_t tick, std::uint32_t microsPerQuarter) {
    if (smpte_)
        return;
    Segment& last = segments_.back();
    if (tick < last.tick)
        return;
    if (tick == last.tick) {
        last.num = microsPerQuarter;
        return;
    }
    segments_.push_back({tick, ticksToMicros(tick), microsPerQuarter, ticksPerQuarter_});
}

std::int64_t MidiTempoMap::ticksToMicros(std::int64_t tick, std::size_t& segment) const {
    if (tick <= 0)
        return 0;
    segment = std::min(segment, segments_.size() - 1);
    while (segment + 1 < segments_.size() && segments_[segment + 1].tick <= tick)
        ++segment;
    const Segment& s = segments_[segment];
    const std::int64_t ticks = tick - s.tick;
    if (s.num > 0 && ticks < std::numeric_limits<std::int64_t>::max() / 4 / s.num)
        return std::min(kTimeCeiling, s.micros + ticks * s.num / s.den); // the common case
    return saturate(s.micros + __int128{ticks} * s.num / s.den);
}

std::int64_t MidiTempoMap::ticksToMicros(std::int64_t tick) const {
    if (tick <= 0)
        return 0;
    auto it = std::upper_bound(segments_.begin(), segments_.end(), tick,
                               [](std::int64_t t, const Segment& s) { return t < s.tick; });
    const Segment& s = *(it - 1);
    return saturate(s.micros + __int128{tick - s.tick} * s.num / s.den);
}

std::int64_t MidiTempoMap::microsToTick(std::int64_t micros) const {
    if (micros < 0)
        return 0;
    auto it = std::upper_bound(segments_.begin(), segments_.end(), micros,
                               [](std::int64_t m, const Segment& s) { return m < s.micros; });
    const Segment& s = *(it - 1);
    if (s.num == 0) // a tempo of zero: every later tick happens at this instant
        return kTimeCeiling;
    // Largest t with s.micros + floor((t - s.tick) * num / den) <= micros.
    const __int128 span = (__int128{micros - s.micros} + 1) * s.den - 1;
    return saturate(s.tick + span / s.num);
}

MidiParseResult parseMidiFile(QByteArrayView bytes, const MidiBytesDone& release) {
    MidiParseResult result;
    if (bytes.size() > kMaxMidiFileBytes) {
        result.error = QStringLiteral("the MIDI file is too large");
        return result;
    }
    if (bytes.size() >= 12 && hasId(reinterpret_cast<const std::uint8_t*>(bytes.data()), "RIFF") &&
        hasId(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 8, "RMID"))
        bytes = unwrapRmid(bytes);

    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto* end = b + bytes.size();
    if (bytes.size() < 14 || !hasId(b, "MThd") || be32(b + 4) < 6) {
        result.error = QStringLiteral("it is not a MIDI file");
        return result;
    }
    MidiSong song;
    song.format = be16(b + 8);
    const int division = be16(b + 12);
    if (division & 0x8000) {
        const int fps = -static_cast<std::int8_t>(division >> 8);
        const int tpf = division & 0xFF;
        if (fps <= 0 || tpf == 0) {
            result.error = QStringLiteral("its time division is not valid");
            return result;
        }
        song.tempo = MidiTempoMap::forSmpte(fps, tpf);
    } else {
        if (division == 0) {
            result.error = QStringLiteral("its time division is not valid");
            return result;
        }
        song.tempo = MidiTempoMap::forQuarterNotes(division);
    }

    // The track chunks (a file holds at most 65535, as its header can count no more).
    std::vector<std::pair<const std::uint8_t*, const std::uint8_t*>> tracks;
    const std::uint64_t headerLen = be32(b + 4);
    const std::uint8_t* p =
        b + 8 + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(headerLen, end - (b + 8)));
    while (end - p >= 8) {
        const std::uint8_t* id = p;
        const std::uint64_t avail = static_cast<std::uint64_t>(end - (p + 8));
        const auto take = static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(be32(p + 4), avail));
        p += 8;
        if (hasId(id, "MTrk")) {
            if (tracks.size() == kMaxMidiTracks) {
                result.error = QStringLiteral("it holds more than 65535 tracks");
                return result;
            }
            tracks.emplace_back(p, p + take);
        } else if (!std::all_of(id, id + 4, [](std::uint8_t c) { return c >= 0x20 && c < 0x7F; })) {
            break; // not a chunk header: a broken length led us into the middle of something
        }
        p += take;
    }
    song.trackCount = static_cast<int>(tracks.size());
    if (song.trackCount == 0) {
        result.error = QStringLiteral("it holds no MIDI tracks");
        return result;
    }

    // One pass over every track at once, merged by tick (a tie goes to the earlier track), so
    // each event is stored once, in its place, at its time. The tempo map grows as the pass
    // goes: an event's time depends only on tempo changes at earlier ticks, which have been
    // read by then. The room reserved is what the file could hold at most (two bytes an
    // event); memory the song does not fill is never touched.
    song.events.reserve(
        std::min<std::size_t>(static_cast<std::size_t>(bytes.size()) / 2 + 1, kMaxMidiEvents + 1));
    std::vector<TrackCursor> cursors;
    cursors.reserve(tracks.size());
    using Next = std::pair<std::int64_t, std::size_t>; // tick, track
    std::priority_queue<Next, std::vector<Next>, std::greater<>> queue;
    for (const auto& [from, to] : tracks) {
        cursors.emplace_back(from, to);
        if (cursors.back().next())
            queue.push({cursors.back().tick, cursors.size() - 1});
        else
            song.lengthTicks = std::max(song.lengthTicks, cursors.back().endTick());
    }
    // The bytes of each track before this were given to `release`.
    std::vector<const std::uint8_t*> doneTo;
    doneTo.reserve(tracks.size());
    for (const auto& track : tracks)
        doneTo.push_back(track.first);
    // Gives `release` what each track has read since, in steps of at least 64 KiB (all of an
    // ended track), so that its calls stay few.
    constexpr std::ptrdiff_t kReleaseStep = 64 * 1024;
    const auto releaseRead = [&] {
        for (std::size_t i = 0; i < cursors.size(); ++i) {
            const std::uint8_t* upTo = cursors[i].needed();
            if (upTo - doneTo[i] >= kReleaseStep ||
                (upTo == tracks[i].second && upTo > doneTo[i])) {
                release(doneTo[i], upTo);
                doneTo[i] = upTo;
            }
        }
    };
    std::size_t segment = 0;
    std::size_t tempoChanges = 0;
    std::int64_t tick = -1;
    std::int64_t micros = 0; // of `tick`
    bool beyond = false;     // an event lies beyond a day: the song is cut there
    // Takes the item `c` is at; false when reading must stop (beyond a day, or a limit).
    const auto take = [&](const TrackCursor& c) {
        if (c.kind == TrackCursor::Kind::Tempo) {
            if (++tempoChanges > kMaxMidiTempoChanges) {
                result.error = QStringLiteral("it changes the tempo more than a million times");
                return false;
            }
            song.tempo.setTempo(c.tick, c.microsPerQuarter);
            tick = -1; // the time of this tick stays, but later ticks move
            return true;
        }
        if (c.tick != tick) {
            tick = c.tick;
            micros = song.tempo.ticksToMicros(tick, segment);
        }
        if (micros > kMaxMidiMicros) {
            beyond = true;
            return false;
        }
        if (song.events.size() == kMaxMidiEvents) {
            result.error = QStringLiteral("it holds more than 16 million MIDI events");
            return false;
        }
        MidiEvent ev{};
        ev.micros = static_cast<std::uint64_t>(micros);
        if (c.kind == TrackCursor::Kind::Sysex) {
            ev.status = 0xF0;
            song.sysex.push_back({static_cast<std::uint32_t>(song.sysexData.size()), c.bodyLength});
            song.sysexData.insert(song.sysexData.end(), c.body, c.body + c.bodyLength);
        } else {
            ev.status = c.status;
            ev.data1 = c.data1;
            ev.data2 = c.data2;
            if ((c.status & 0xF0) == 0x90 && c.data2 > 0)
                ++song.noteCount;
        }
        song.events.push_back(ev);
        if (release && song.events.size() % 65536 == 0)
            releaseRead();
        return true;
    };
    bool reading = true;
    while (!queue.empty() && reading) {
        const std::size_t i = queue.top().second;
        queue.pop();
        TrackCursor& c = cursors[i];
        // The track runs on until another one's next item comes first.
        for (;;) {
            if (!(reading = take(c)))
                break;
            if (!c.next()) {
                song.lengthTicks = std::max(song.lengthTicks, c.endTick());
                break;
            }
            if (!queue.empty() && Next{c.tick, i} > queue.top()) {
                queue.push({c.tick, i});
                break;
            }
        }
    }
    if (!result.error.isEmpty())
        return result;
    // When an event lies beyond a day, the rest was not read: the song ends there anyway.
    song.lengthMicros = beyond ? kMaxMidiMicros + 1 : song.tempo.ticksToMicros(song.lengthTicks);
    if (song.lengthMicros > kMaxMidiMicros) { // cut an absurdly long song
        song.lengthMicros = kMaxMidiMicros;
        song.lengthTicks = song.tempo.microsToTick(kMaxMidiMicros);
    }
    result.song = std::move(song);
    return result;
}

} // namespace audio
