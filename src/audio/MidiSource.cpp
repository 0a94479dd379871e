#include "audio/MidiSource.h"

#include "audio/MidiSynth.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <fluidsynth.h>
#include <memory>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace audio {

namespace {

struct FileDescriptor {
    int fd;
    ~FileDescriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

// A file's bytes in pages of their own (not the heap), so that those the reading is done with
// go back to the system at once.
struct FileBytes {
    char* data = nullptr;
    std::size_t size = 0;
    std::size_t mapped = 0;

    FileBytes() = default;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(FileBytes&& other) noexcept {
        std::swap(data, other.data);
        std::swap(size, other.size);
        std::swap(mapped, other.mapped);
        return *this;
    }
    ~FileBytes() {
        if (mapped > 0)
            ::munmap(data, mapped);
    }
    bool allocate(std::size_t bytes) {
        mapped = std::max<std::size_t>(bytes, 1);
        void* p =
            ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) {
            mapped = 0;
            return false;
        }
        data = static_cast<char*>(p);
        size = bytes;
        return true;
    }
    // Hands back the whole pages inside [from, to).
    void release(const std::uint8_t* from, const std::uint8_t* to) {
        const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        const std::uintptr_t first =
            (reinterpret_cast<std::uintptr_t>(from) + page - 1) / page * page;
        const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(to) / page * page;
        if (last > first)
            ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
    }
};

// Songs in memory by the file they were read from. A file opened again while its song is held
// shares it (the next track is the one that plays, as in the Loop mode with one row): a long
// song's events are held once. Opens come from the window's thread and the playback thread.
struct SongKey {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    friend bool operator==(const SongKey&, const SongKey&) = default;
};

class SongShelf {
public:
    std::shared_ptr<const MidiSong> find(const SongKey& key) {
        std::lock_guard lock(mutex_);
        for (const auto& [k, song] : songs_)
            if (k == key)
                return song.lock();
        return nullptr;
    }
    void keep(const SongKey& key, const std::shared_ptr<const MidiSong>& song) {
        std::lock_guard lock(mutex_);
        std::erase_if(songs_, [&](const auto& entry) {
            return entry.second.expired() || entry.first == key;
        });
        songs_.emplace_back(key, song);
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<SongKey, std::weak_ptr<const MidiSong>>> songs_;
};

SongShelf shelf;

} // namespace

namespace {

constexpr int kChannels = 16;
constexpr int kKeys = 128;
constexpr int kStateSlotsPerChannel = 128 + 3;
constexpr int kPercussionChannel = 9; // General MIDI's channel 10

// A channel's state that a later event of the same kind replaces entirely: the program, the
// pitch bend, the channel pressure and most controllers. Its index into a table of 16
// channels x (128 controllers + 3), or -1 for an event whose effect depends on what came
// before or after it: notes, bank select (read by the next program change), data entry and
// the (N)RPN numbers it writes through, the channel mode messages, system exclusive.
int stateSlot(const MidiEvent& ev) {
    const int channel = ev.status & 0x0F;
    switch (ev.status & 0xF0) {
    case 0xB0: {
        const int cc = ev.data1;
        if (cc == 0 || cc == 32 || cc == 6 || cc == 38 || (cc >= 96 && cc <= 101) || cc >= 120)
            return -1;
        return channel * kStateSlotsPerChannel + cc;
    }
    case 0xC0:
        return channel * kStateSlotsPerChannel + 128;
    case 0xD0:
        return channel * kStateSlotsPerChannel + 129;
    case 0xE0:
        return channel * kStateSlotsPerChannel + 130;
    default:
        return -1;
    }
}

} // namespace

// What a seek learns in one pass over the events before its target. Events are counted from
// 1 (0 stands for "never"), so "before" and "after" are comparisons of their numbers.
struct MidiSource::SeekTables {
    // The number of the last event of each state slot (see stateSlot), or 0.
    std::array<std::uint32_t, kChannels * kStateSlotsPerChannel> lastState{};

    struct Key {
        std::uint32_t on = 0;      // the key's last note-on (velocity above 0)
        std::uint32_t off = 0;     // the first note-off after it (or note-on at velocity 0)
        std::uint8_t velocity = 0; // that note-on's
    };
    std::array<Key, kChannels * kKeys> keys{};

    struct Channel {
        bool pedalDown = false;                // the sustain pedal (controller 64 at 64 or more)
        std::uint32_t pedalSince = 0;          // the event that pressed it, while it is down
        std::uint32_t notesOff = 0;            // the last All Notes Off (controller 123)
        std::uint32_t notesOffBeforePedal = 0; // the last one before the pedal went down
        std::uint32_t soundOff = 0;            // the last All Sound Off (controller 120)
    };
    std::array<Channel, kChannels> channels{};

    void clear() {
        lastState.fill(0);
        keys.fill(Key{});
        channels.fill(Channel{});
    }

    // Takes in event number `n`.
    void gather(const MidiEvent& ev, std::uint32_t n) {
        const int kind = ev.status & 0xF0;
        const int ch = ev.status & 0x0F;
        if (kind == 0x80 || kind == 0x90) {
            Key& key = keys[static_cast<std::size_t>(ch * kKeys + (ev.data1 & 0x7F))];
            if (kind == 0x90 && ev.data2 > 0)
                key = Key{n, 0, static_cast<std::uint8_t>(ev.data2)};
            else if (key.on != 0 && key.off == 0)
                key.off = n;
            return;
        }
        if (const int slot = stateSlot(ev); slot >= 0)
            lastState[static_cast<std::size_t>(slot)] = n;
        if (kind == 0xB0) {
            Channel& channel = channels[static_cast<std::size_t>(ch)];
            if (ev.data1 == 64 || ev.data1 == 121) { // the pedal, or Reset All Controllers
                const bool down = ev.data1 == 64 && ev.data2 >= 64;
                if (down && !channel.pedalDown) {
                    channel.pedalSince = n;
                    channel.notesOffBeforePedal = channel.notesOff;
                }
                channel.pedalDown = down;
            } else if (ev.data1 == 123) {
                channel.notesOff = n;
            } else if (ev.data1 == 120) {
                channel.soundOff = n;
            }
        }
    }

    enum class Sound { None, Held, Sustained };
    // Whether `key` of `channel` sounds after the gathered events: held (no release since
    // its note-on), sustained (released while the pedal was down, and it has stayed down
    // since), or not at all.
    Sound sound(int ch, int k) const {
        const Channel& channel = channels[static_cast<std::size_t>(ch)];
        const Key& key = keys[static_cast<std::size_t>(ch * kKeys + k)];
        if (key.on == 0 || key.on < channel.soundOff)
            return Sound::None;
        if (key.off == 0 && channel.notesOff < key.on)
            return Sound::Held;
        // Released: it still sounds if the pedal went down before the first release and has
        // not come up since. The release was a note-off or an All Notes Off.
        if (channel.pedalDown && (key.off == 0 || key.off > channel.pedalSince) &&
            channel.notesOffBeforePedal < key.on)
            return Sound::Sustained;
        return Sound::None;
    }
};

namespace {
std::atomic<std::uint64_t> lastSourceId{0};
} // namespace

MidiSource::MidiSource(SynthProvider synth)
    : provider_(std::move(synth)), id_(++lastSourceId),
      seekTables_(std::make_unique<SeekTables>()) {}

MidiSource::~MidiSource() {
    if (synth_)
        synth_->release(id_);
}

PcmFormat MidiSource::format() const {
    return PcmFormat{MidiSynth::kRate, 2};
}

QString MidiSource::open(const TrackFile& track) {
    // The bytes go into memory of their own, whose pages are handed back as the reading is
    // done with them, so that a long file's bytes and its events are never all held at once.
    FileBytes bytes;
    SongKey key;
    {
        const FileDescriptor file{track.duplicate()};
        const int fd = file.fd;
        if (fd < 0)
            return QStringLiteral("it cannot be read (%1)")
                .arg(QString::fromLocal8Bit(std::strerror(errno)));
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return QStringLiteral("it cannot be read");
        if (st.st_size > kMaxMidiFileBytes)
            return QStringLiteral("the MIDI file is too large (more than %1 MB)")
                .arg(kMaxMidiFileBytes / (1024 * 1024));
        key = SongKey{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
        song_ = shelf.find(key);
        if (song_)
            return prepare();
        if (!bytes.allocate(static_cast<std::size_t>(st.st_size)))
            return QStringLiteral("it cannot be read (%1)")
                .arg(QString::fromLocal8Bit(std::strerror(errno)));
        std::size_t got = 0;
        while (got < bytes.size) {
            const ssize_t n =
                ::pread(fd, bytes.data + got, bytes.size - got, static_cast<off_t>(got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return QStringLiteral("it cannot be read (%1)")
                    .arg(QString::fromLocal8Bit(std::strerror(errno)));
            if (n == 0)
                break; // cut short meanwhile: what is there is read
            got += static_cast<std::size_t>(n);
        }
        bytes.size = got;
    }
    MidiParseResult parsed = parseMidiFile(
        QByteArrayView(bytes.data, static_cast<qsizetype>(bytes.size)),
        [&bytes](const std::uint8_t* from, const std::uint8_t* to) { bytes.release(from, to); });
    bytes = {};
    if (!parsed.song)
        return parsed.error;
    song_ = std::make_shared<const MidiSong>(std::move(*parsed.song));
    shelf.keep(key, song_);
    return prepare();
}

QString MidiSource::prepare() {
    length_ = static_cast<std::int64_t>(static_cast<__int128>(song_->lengthMicros) *
                                        MidiSynth::kRate / 1000000);

    // The synthesizer is only taken here, not touched: another song may still be rendering
    // through it (this one is prepared to follow it). It is reset at the first read.
    QString error;
    synth_ = provider_(&error);
    if (!synth_)
        return error;
    pos_ = 0;
    next_ = 0;
    nextSysex_ = 0;
    limiterGain_ = 1.0f;
    return {};
}

std::int64_t MidiSource::frameOf(const MidiEvent& ev) const {
    return static_cast<std::int64_t>(static_cast<__int128>(ev.micros) * MidiSynth::kRate / 1000000);
}

void MidiSource::send(const MidiEvent& ev) {
    fluid_synth_t* s = synth_->synth();
    const int ch = ev.status & 0x0F;
    switch (ev.status & 0xF0) {
    case 0x80:
        fluid_synth_noteoff(s, ch, ev.data1);
        break;
    case 0x90:
        if (ev.data2 == 0)
            fluid_synth_noteoff(s, ch, ev.data1);
        else
            fluid_synth_noteon(s, ch, ev.data1, ev.data2);
        break;
    case 0xA0:
        fluid_synth_key_pressure(s, ch, ev.data1, ev.data2);
        break;
    case 0xB0:
        fluid_synth_cc(s, ch, ev.data1, ev.data2);
        break;
    case 0xC0:
        fluid_synth_program_change(s, ch, ev.data1);
        break;
    case 0xD0:
        fluid_synth_channel_pressure(s, ch, ev.data1);
        break;
    case 0xE0:
        fluid_synth_pitch_bend(s, ch, ev.data1 | (ev.data2 << 7));
        break;
    case 0xF0: {
        // The n-th system exclusive event has the n-th body.
        const MidiSysex body = song_->sysex[nextSysex_++];
        if (body.length > 0)
            fluid_synth_sysex(s,
                              reinterpret_cast<const char*>(song_->sysexData.data()) + body.offset,
                              static_cast<int>(body.length), nullptr, nullptr, nullptr, 0);
        break;
    }
    default:
        break;
    }
}

void MidiSource::render(std::int16_t* out, int frames) {
    static const float kCeiling = std::pow(10.0f, -1.5f / 20.0f); // -1.5 dBFS
    static const float kRelease = 1.0f - std::exp(-1.0f / (0.08f * MidiSynth::kRate));
    if (left_.size() < static_cast<std::size_t>(frames)) {
        left_.resize(static_cast<std::size_t>(frames));
        right_.resize(static_cast<std::size_t>(frames));
    }
    synth_->render(frames, left_.data(), right_.data());
    const auto toPcm = [](float v) {
        return static_cast<std::int16_t>(std::lrint(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    };
    const std::int64_t fadeFrom = followed_ ? length_ - kFadeFrames : length_;
    for (int i = 0; i < frames; ++i) {
        const float peak = std::max(std::fabs(left_[i]), std::fabs(right_[i]));
        const float wanted = peak > kCeiling ? kCeiling / peak : 1.0f;
        limiterGain_ = std::min(wanted, limiterGain_ + (1.0f - limiterGain_) * kRelease);
        float gain = limiterGain_;
        if (const std::int64_t frame = pos_ + i; frame >= fadeFrom && frame < length_) {
            // Another track follows at once: what still sounds goes down to nothing over the
            // last 20 ms rather than stop in one sample.
            gain *= static_cast<float>(length_ - frame) / static_cast<float>(kFadeFrames);
            faded_ = true;
        }
        out[2 * i] = toPcm(left_[i] * gain);
        out[2 * i + 1] = toPcm(right_[i] * gain);
    }
}

std::int64_t MidiSource::read(std::int16_t* out, std::int64_t frames) {
    // A song may pile up millions of events on one instant; a read sends at most so many, so
    // the playback thread stays free for commands. The rest follow a frame later.
    constexpr int kMaxEventsPerRead = 2048;
    if (!synth_->take(id_)) // the first read, or another song rendered meanwhile
        seek(pos_);
    int sent = 0;
    std::int64_t done = 0;
    while (done < frames && pos_ < length_) {
        while (next_ < song_->events.size() && frameOf(song_->events[next_]) <= pos_ &&
               sent < kMaxEventsPerRead) {
            send(song_->events[next_++]);
            ++sent;
        }
        std::int64_t until = std::min(pos_ + (frames - done), length_);
        if (next_ < song_->events.size())
            until = std::min(until, std::max(frameOf(song_->events[next_]), pos_ + 1));
        const auto n = static_cast<int>(until - pos_);
        render(out + done * 2, n);
        pos_ += n;
        done += n;
        if (sent == kMaxEventsPerRead)
            break;
    }
    return done;
}

std::int64_t MidiSource::readTail(std::int16_t* out, std::int64_t frames) {
    // Below -80 dBFS a block is silence: the tail ends before it.
    constexpr int kSilent = 3;
    if (faded_ || pos_ < length_ || tail_ >= kMaxTailFrames)
        return 0;
    if (!synth_->take(id_)) { // another song rendered meanwhile: nothing of this one rings
        tail_ = kMaxTailFrames;
        return 0;
    }
    if (tail_ == 0) {
        while (next_ < song_->events.size()) // the releases at the very end
            send(song_->events[next_++]);
        // Notes still held when the song ends are released, as a player stopping at the end
        // of a file does: they die away in their own release time, with the reverb.
        fluid_synth_t* s = synth_->synth();
        for (int ch = 0; ch < kChannels; ++ch) {
            fluid_synth_cc(s, ch, 64, 0); // the sustain pedal up
            fluid_synth_cc(s, ch, 66, 0); // the sostenuto pedal up
        }
        fluid_synth_all_notes_off(s, -1);
    }
    const auto n = static_cast<int>(std::min({frames, kMaxTailFrames - tail_, std::int64_t{4096}}));
    render(out, n);
    // A sound that outlasts the longest tail fades over its last 20 ms instead of stopping dead.
    for (int i = 0; i < n; ++i) {
        const std::int64_t left = kMaxTailFrames - (tail_ + i);
        if (left < kFadeFrames) {
            const float gain = static_cast<float>(left) / static_cast<float>(kFadeFrames);
            out[2 * i] = static_cast<std::int16_t>(std::lrint(out[2 * i] * gain));
            out[2 * i + 1] = static_cast<std::int16_t>(std::lrint(out[2 * i + 1] * gain));
        }
    }
    tail_ += n;
    const bool sounds =
        std::any_of(out, out + 2 * n, [](std::int16_t v) { return v > kSilent || v < -kSilent; });
    if (!sounds)
        tail_ = kMaxTailFrames;
    return sounds ? n : 0;
}

void MidiSource::soundHeldNotes() {
    // Notes that sound at the target are struck again, each key once with the velocity of its
    // last note-on (a repeated note-on on a held key is one voice, as it is in the synthesizer).
    // Not on the percussion channel: drum sounds are one-shots, and striking one again would
    // add a hit that was never played. A note released while the sustain pedal is down still
    // sounds, so it is struck and released at once: the pedal, already restored, holds it
    // until it comes up, as it would have. The sostenuto pedal (controller 66) is not
    // followed: a note only it holds stays silent. A struck note starts afresh, attack and
    // all, even one whose sound had long faded (a piano key held for a minute). At most one
    // note-on per key of every channel; none for a seek to the start.
    fluid_synth_t* s = synth_->synth();
    for (int ch = 0; ch < kChannels; ++ch) {
        if (ch == kPercussionChannel)
            continue;
        for (int k = 0; k < kKeys; ++k) {
            const SeekTables::Sound sound = seekTables_->sound(ch, k);
            if (sound == SeekTables::Sound::None)
                continue;
            fluid_synth_noteon(
                s, ch, k, seekTables_->keys[static_cast<std::size_t>(ch * kKeys + k)].velocity);
            if (sound == SeekTables::Sound::Sustained)
                fluid_synth_noteoff(s, ch, k);
        }
    }
}

bool MidiSource::seek(std::int64_t frame) {
    frame = std::clamp<std::int64_t>(frame, 0, length_);
    // Silence everything, then bring every channel to the state it has at the target:
    // programs, controllers, pitch bends and system exclusive messages, then the notes that
    // sound there. Of events that replace a state, only the last before the target is sent,
    // so a seek into a song of millions of controller events costs two passes, not millions
    // of synth calls.
    synth_->take(id_);
    synth_->reset(); // nothing left over from another song, or from before the target
    SeekTables& tables = *seekTables_;
    tables.clear();
    // The events are in time order: the first one at the target is found by halving.
    const auto end = static_cast<std::size_t>(
        std::partition_point(song_->events.begin(), song_->events.end(),
                             [&](const MidiEvent& ev) { return frameOf(ev) < frame; }) -
        song_->events.begin());
    for (std::size_t i = 0; i < end; ++i)
        tables.gather(song_->events[i], static_cast<std::uint32_t>(i + 1));
    nextSysex_ = 0;
    for (next_ = 0; next_ < end; ++next_) {
        const MidiEvent& ev = song_->events[next_];
        const int kind = ev.status & 0xF0;
        if (kind == 0x80 || kind == 0x90 || kind == 0xA0)
            continue;
        const int slot = stateSlot(ev);
        if (slot < 0 || tables.lastState[static_cast<std::size_t>(slot)] == next_ + 1)
            send(ev);
    }
    soundHeldNotes();
    pos_ = frame;
    limiterGain_ = 1.0f;
    faded_ = false;
    tail_ = 0;
    return true;
}

} // namespace audio
