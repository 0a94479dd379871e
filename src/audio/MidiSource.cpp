#include "audio/MidiSource.h"

#include "audio/MidiSynth.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fluidsynth.h>
#include <memory>

namespace audio {

MidiSource::MidiSource(SynthProvider synth) : provider_(std::move(synth)) {}

PcmFormat MidiSource::format() const {
    return PcmFormat{MidiSynth::kRate, 2};
}

QString MidiSource::open(const QByteArray& path) {
    // Read by the bytes of the path: a name that is not valid UTF-8 must still open.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.constData(), "rb"),
                                                         &std::fclose);
    if (!file)
        return QStringLiteral("it cannot be read (%1)")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    QByteArray bytes;
    char buffer[65536];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get())) {
        if (bytes.size() + static_cast<qsizetype>(n) > kMaxMidiFileBytes)
            return QStringLiteral("the MIDI file is too large");
        bytes.append(buffer, static_cast<qsizetype>(n));
    }
    if (std::ferror(file.get()))
        return QStringLiteral("it cannot be read");
    MidiParseResult parsed = parseMidiFile(bytes);
    if (!parsed.song)
        return parsed.error;
    song_ = std::move(*parsed.song);
    length_ = static_cast<std::int64_t>(static_cast<__int128>(song_.lengthMicros) *
                                        MidiSynth::kRate / 1000000);

    QString error;
    synth_ = provider_(&error);
    if (!synth_)
        return error;
    fluid_synth_system_reset(synth_->synth()); // nothing left over from the previous song
    pos_ = 0;
    next_ = 0;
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
    case 0xF0:
        if (ev.sysexLength > 0)
            fluid_synth_sysex(
                s, reinterpret_cast<const char*>(song_.sysexData.data()) + ev.sysexOffset,
                static_cast<int>(ev.sysexLength), nullptr, nullptr, nullptr, 0);
        break;
    default:
        break;
    }
}

std::int64_t MidiSource::read(std::int16_t* out, std::int64_t frames) {
    std::int64_t done = 0;
    while (done < frames && pos_ < length_) {
        while (next_ < song_.events.size() && frameOf(song_.events[next_]) <= pos_)
            send(song_.events[next_++]);
        std::int64_t until = std::min(pos_ + (frames - done), length_);
        if (next_ < song_.events.size())
            until = std::min(until, frameOf(song_.events[next_]));
        const auto n = static_cast<int>(until - pos_);
        std::int16_t* at = out + done * 2;
        fluid_synth_write_s16(synth_->synth(), n, at, 0, 2, at, 1, 2);
        pos_ += n;
        done += n;
    }
    return done;
}

bool MidiSource::seek(std::int64_t frame) {
    frame = std::clamp<std::int64_t>(frame, 0, length_);
    // Silence everything, then bring every channel to the state it has at the target:
    // programs, controllers, pitch bends and system exclusive messages, but no notes.
    fluid_synth_system_reset(synth_->synth());
    next_ = 0;
    while (next_ < song_.events.size() && frameOf(song_.events[next_]) < frame) {
        const MidiEvent& ev = song_.events[next_++];
        const int kind = ev.status & 0xF0;
        if (kind != 0x80 && kind != 0x90 && kind != 0xA0)
            send(ev);
    }
    pos_ = frame;
    return true;
}

} // namespace audio
