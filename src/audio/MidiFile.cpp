#include "audio/MidiFile.h"

#include <algorithm>
#include <limits>

namespace audio {

namespace {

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

struct TempoEvent {
    std::int64_t tick;
    std::uint32_t microsPerQuarter;
};

// Reads one track chunk into `song` and `tempos`; returns the tick where the track ends.
std::int64_t readTrack(const std::uint8_t* p, const std::uint8_t* end, MidiSong& song,
                       std::vector<TempoEvent>& tempos) {
    std::int64_t tick = 0;
    std::int64_t lastTick = 0; // tick of the last complete event
    std::uint8_t running = 0;  // running status; 0 when none
    while (p < end) {
        std::uint32_t delta = 0;
        if (!readVarLen(p, end, delta) || p == end)
            break;
        tick += delta;
        std::uint8_t status = *p;
        if (status & 0x80) {
            ++p;
        } else if (running) {
            status = running;
        } else {
            break; // a data byte with no status to run on: the track breaks off here
        }

        if (status == 0xFF) { // meta event; running status survives it (lenient on purpose)
            if (p == end)
                break;
            const std::uint8_t type = *p++;
            std::uint32_t len = 0;
            if (!readVarLen(p, end, len) || len > static_cast<std::uint64_t>(end - p))
                break;
            const std::uint8_t* data = p;
            p += len;
            lastTick = tick;
            if (type == 0x51 && len >= 3)
                tempos.push_back({tick, (std::uint32_t{data[0]} << 16) |
                                            (std::uint32_t{data[1]} << 8) | data[2]});
            if (type == 0x2F)
                return tick; // End of Track
            continue;
        }
        if (status == 0xF0 || status == 0xF7) { // system exclusive, or an escaped packet
            running = 0;
            std::uint32_t len = 0;
            if (!readVarLen(p, end, len) || len > static_cast<std::uint64_t>(end - p))
                break;
            if (status == 0xF0) {
                std::uint32_t bodyLen = len;
                if (bodyLen > 0 && p[bodyLen - 1] == 0xF7)
                    --bodyLen;
                MidiEvent ev;
                ev.tick = tick;
                ev.status = 0xF0;
                ev.sysexOffset = static_cast<std::uint32_t>(song.sysexData.size());
                ev.sysexLength = bodyLen;
                song.sysexData.insert(song.sysexData.end(), p, p + bodyLen);
                song.events.push_back(ev);
            }
            p += len;
            lastTick = tick;
            continue;
        }
        if (status > 0xF0)
            break; // system common and real-time bytes do not belong in a file

        running = status;
        const int kind = status & 0xF0;
        const int count = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        if (end - p < count)
            break;
        const std::uint8_t d1 = p[0];
        const std::uint8_t d2 = count == 2 ? p[1] : 0;
        if ((d1 | d2) & 0x80)
            break;
        p += count;
        MidiEvent ev;
        ev.tick = tick;
        ev.status = status;
        ev.data1 = d1;
        ev.data2 = d2;
        song.events.push_back(ev);
        if (kind == 0x90 && d2 > 0)
            ++song.noteCount;
        lastTick = tick;
    }
    return lastTick; // no End of Track: the track ends with its last complete event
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

MidiParseResult parseMidiFile(QByteArrayView bytes) {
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

    std::vector<TempoEvent> tempos;
    const std::uint64_t headerLen = be32(b + 4);
    const std::uint8_t* p =
        b + 8 + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(headerLen, end - (b + 8)));
    while (end - p >= 8) {
        const std::uint8_t* id = p;
        const std::uint64_t avail = static_cast<std::uint64_t>(end - (p + 8));
        const auto take = static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(be32(p + 4), avail));
        p += 8;
        if (hasId(id, "MTrk")) {
            ++song.trackCount;
            song.lengthTicks = std::max(song.lengthTicks, readTrack(p, p + take, song, tempos));
        } else if (!std::all_of(id, id + 4, [](std::uint8_t c) { return c >= 0x20 && c < 0x7F; })) {
            break; // not a chunk header: a broken length led us into the middle of something
        }
        p += take;
    }
    if (song.trackCount == 0) {
        result.error = QStringLiteral("it holds no MIDI tracks");
        return result;
    }

    // The tracks were read one after another; order everything by tick, keeping track order.
    std::stable_sort(song.events.begin(), song.events.end(),
                     [](const MidiEvent& a, const MidiEvent& c) { return a.tick < c.tick; });
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoEvent& a, const TempoEvent& c) { return a.tick < c.tick; });
    for (const TempoEvent& t : tempos)
        song.tempo.setTempo(t.tick, t.microsPerQuarter);

    for (MidiEvent& ev : song.events)
        ev.micros = song.tempo.ticksToMicros(ev.tick);
    song.lengthMicros = song.tempo.ticksToMicros(song.lengthTicks);
    if (song.lengthMicros > kMaxMidiMicros) { // cut an absurdly long song
        song.lengthMicros = kMaxMidiMicros;
        song.lengthTicks = song.tempo.microsToTick(kMaxMidiMicros);
        auto cut = std::find_if(song.events.begin(), song.events.end(),
                                [](const MidiEvent& ev) { return ev.micros > kMaxMidiMicros; });
        song.events.erase(cut, song.events.end());
    }
    result.song = std::move(song);
    return result;
}

} // namespace audio
