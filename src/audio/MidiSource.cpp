#include "audio/MidiSource.h"

#include "audio/MidiSynth.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <fluidsynth.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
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

} // namespace

namespace {
std::atomic<std::uint64_t> lastSourceId{0};
} // namespace

MidiSource::MidiSource(SynthProvider synth) : provider_(std::move(synth)), id_(++lastSourceId) {}

MidiSource::~MidiSource() {
    if (synth_)
        synth_->release(id_);
}

PcmFormat MidiSource::format() const {
    return PcmFormat{MidiSynth::kRate, 2};
}

QString MidiSource::open(const QByteArray& path) {
    // Read by the bytes of the path: a name that is not valid UTF-8 must still open. The
    // bytes are needed only while they are read; the song keeps 8 bytes an event.
    QByteArray bytes;
    {
        const FileDescriptor file{::open(path.constData(), O_RDONLY | O_CLOEXEC)};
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
        bytes.resize(static_cast<qsizetype>(st.st_size));
        qsizetype got = 0;
        while (got < bytes.size()) {
            const ssize_t n =
                ::read(fd, bytes.data() + got, static_cast<std::size_t>(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return QStringLiteral("it cannot be read (%1)")
                    .arg(QString::fromLocal8Bit(std::strerror(errno)));
            if (n == 0)
                break; // cut short meanwhile: what is there is read
            got += n;
        }
        bytes.truncate(got);
    }
    MidiParseResult parsed = parseMidiFile(bytes);
    bytes = {};
    if (!parsed.song)
        return parsed.error;
    song_ = std::move(*parsed.song);
    length_ = static_cast<std::int64_t>(static_cast<__int128>(song_.lengthMicros) *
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
        const MidiSysex body = song_.sysex[nextSysex_++];
        if (body.length > 0)
            fluid_synth_sysex(s,
                              reinterpret_cast<const char*>(song_.sysexData.data()) + body.offset,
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
    for (int i = 0; i < frames; ++i) {
        const float peak = std::max(std::fabs(left_[i]), std::fabs(right_[i]));
        const float wanted = peak > kCeiling ? kCeiling / peak : 1.0f;
        limiterGain_ = std::min(wanted, limiterGain_ + (1.0f - limiterGain_) * kRelease);
        out[2 * i] = toPcm(left_[i] * limiterGain_);
        out[2 * i + 1] = toPcm(right_[i] * limiterGain_);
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
        while (next_ < song_.events.size() && frameOf(song_.events[next_]) <= pos_ &&
               sent < kMaxEventsPerRead) {
            send(song_.events[next_++]);
            ++sent;
        }
        std::int64_t until = std::min(pos_ + (frames - done), length_);
        if (next_ < song_.events.size())
            until = std::min(until, std::max(frameOf(song_.events[next_]), pos_ + 1));
        const auto n = static_cast<int>(until - pos_);
        render(out + done * 2, n);
        pos_ += n;
        done += n;
        if (sent == kMaxEventsPerRead)
            break;
    }
    return done;
}

namespace {

// A channel's state that a later event of the same kind replaces entirely: the program, the
// pitch bend, the channel pressure and most controllers. Its index into a table of 16
// channels x (128 controllers + 3), or -1 for an event whose effect depends on what came
// before or after it: notes, bank select (read by the next program change), data entry and
// the (N)RPN numbers it writes through, the channel mode messages, system exclusive.
int stateSlot(const MidiEvent& ev) {
    const int channel = ev.status & 0x0F;
    constexpr int kPerChannel = 128 + 3;
    switch (ev.status & 0xF0) {
    case 0xB0: {
        const int cc = ev.data1;
        if (cc == 0 || cc == 32 || cc == 6 || cc == 38 || (cc >= 96 && cc <= 101) || cc >= 120)
            return -1;
        return channel * kPerChannel + cc;
    }
    case 0xC0:
        return channel * kPerChannel + 128;
    case 0xD0:
        return channel * kPerChannel + 129;
    case 0xE0:
        return channel * kPerChannel + 130;
    default:
        return -1;
    }
}

} // namespace

bool MidiSource::seek(std::int64_t frame) {
    frame = std::clamp<std::int64_t>(frame, 0, length_);
    // Silence everything, then bring every channel to the state it has at the target:
    // programs, controllers, pitch bends and system exclusive messages, but no notes. Of
    // events that replace a state, only the last before the target is sent, so a seek into a
    // song of millions of controller events costs two passes, not millions of synth calls.
    synth_->take(id_);
    synth_->reset(); // nothing left over from another song, or from before the target
    std::size_t end = 0;
    while (end < song_.events.size() && frameOf(song_.events[end]) < frame)
        ++end;
    std::vector<std::uint32_t> last(16 * (128 + 3), UINT32_MAX);
    for (std::size_t i = 0; i < end; ++i)
        if (const int slot = stateSlot(song_.events[i]); slot >= 0)
            last[static_cast<std::size_t>(slot)] = static_cast<std::uint32_t>(i);
    nextSysex_ = 0;
    for (next_ = 0; next_ < end; ++next_) {
        const MidiEvent& ev = song_.events[next_];
        const int kind = ev.status & 0xF0;
        if (kind == 0x80 || kind == 0x90 || kind == 0xA0)
            continue;
        const int slot = stateSlot(ev);
        if (slot < 0 || last[static_cast<std::size_t>(slot)] == next_)
            send(ev);
    }
    pos_ = frame;
    limiterGain_ = 1.0f;
    return true;
}

} // namespace audio
