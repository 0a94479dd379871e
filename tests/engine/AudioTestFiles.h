#pragma once
// Audio files the engine tests make for themselves: tones as WAV, other formats encoded from
// them with the ffmpeg tool, and small MIDI files built event by event.
#include "support/WriteFile.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <cmath>
#include <cstdint>
#include <vector>

namespace testaudio {

// A sine tone, interleaved 16-bit samples.
inline std::vector<std::int16_t> tone(int rate, int channels, double seconds, double hz = 1000.0,
                                      double amplitude = 0.5) {
    const auto frames = static_cast<std::size_t>(std::llround(rate * seconds));
    std::vector<std::int16_t> out(frames * channels);
    for (std::size_t i = 0; i < frames; ++i) {
        const double v = amplitude * 32767.0 * std::sin(2.0 * M_PI * hz * i / rate);
        for (int c = 0; c < channels; ++c)
            out[i * channels + c] = static_cast<std::int16_t>(std::lround(v));
    }
    return out;
}

// Samples that never repeat in a short stretch, so a dropped or repeated block shows.
inline std::vector<std::int16_t> ramp(int channels, std::size_t frames) {
    std::vector<std::int16_t> out(frames * channels);
    std::uint32_t x = 12345;
    for (auto& s : out) {
        x = x * 1664525u + 1013904223u;
        s = static_cast<std::int16_t>(x >> 16);
    }
    return out;
}

// A canonical 44-byte-header PCM WAV. `claimedDataBytes` overrides the data chunk size.
inline QByteArray wavBytes(int rate, int channels, const std::vector<std::int16_t>& samples,
                           std::int64_t claimedDataBytes = -1) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    const auto claimed =
        claimedDataBytes < 0 ? dataBytes : static_cast<std::uint32_t>(claimedDataBytes);
    QByteArray b;
    auto u32 = [&](std::uint32_t v) {
        char c[4];
        qToLittleEndian(v, c);
        b.append(c, 4);
    };
    auto u16 = [&](std::uint16_t v) {
        char c[2];
        qToLittleEndian(v, c);
        b.append(c, 2);
    };
    b.append("RIFF");
    u32(36 + claimed);
    b.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * channels * 2));
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    b.append("data");
    u32(claimed);
    for (std::int16_t s : samples)
        u16(static_cast<std::uint16_t>(s));
    return b;
}

// Encodes `input` into `output` with the ffmpeg tool: `codecArgs` such as {"-c:a", "libmp3lame"}.
inline bool encode(const QString& input, const QString& output, const QStringList& codecArgs) {
    QProcess p;
    p.start(QStringLiteral("ffmpeg"),
            QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-i", input} +
                codecArgs + QStringList{output});
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Builds a Standard MIDI File.
class MidiWriter {
public:
    explicit MidiWriter(int format = 0, int division = 96) : format_(format), division_(division) {}

    // Starts a new track; events go to it until the next one.
    MidiWriter& track() {
        tracks_.emplace_back();
        return *this;
    }
    // Raw bytes of one event after its delta time.
    MidiWriter& event(std::uint32_t delta, const QByteArray& bytes) {
        varlen(delta);
        tracks_.back().append(bytes);
        return *this;
    }
    MidiWriter& note(std::uint32_t delta, int channel, int key, int velocity) {
        return event(delta, bytes({0x90 | channel, key, velocity}));
    }
    MidiWriter& noteOff(std::uint32_t delta, int channel, int key) {
        return event(delta, bytes({0x80 | channel, key, 0}));
    }
    MidiWriter& tempo(std::uint32_t delta, std::uint32_t microsPerQuarter) {
        return event(delta,
                     bytes({0xFF, 0x51, 0x03, int(microsPerQuarter >> 16) & 0xFF,
                            int(microsPerQuarter >> 8) & 0xFF, int(microsPerQuarter) & 0xFF}));
    }
    MidiWriter& endOfTrack(std::uint32_t delta) { return event(delta, bytes({0xFF, 0x2F, 0x00})); }

    // The file; `lengthDelta` is added to every track's chunk length (to break it).
    QByteArray build(std::int64_t lengthDelta = 0) const {
        QByteArray out("MThd");
        be32(out, 6);
        be16(out, format_);
        be16(out, static_cast<int>(tracks_.size()));
        be16(out, division_);
        for (const QByteArray& t : tracks_) {
            out.append("MTrk");
            be32(out, static_cast<std::uint32_t>(t.size() + lengthDelta));
            out.append(t);
        }
        return out;
    }

    static QByteArray bytes(std::initializer_list<int> values) {
        QByteArray b;
        for (int v : values)
            b.append(static_cast<char>(v));
        return b;
    }

private:
    void varlen(std::uint32_t v) {
        QByteArray tmp;
        tmp.prepend(static_cast<char>(v & 0x7F));
        while (v >>= 7)
            tmp.prepend(static_cast<char>((v & 0x7F) | 0x80));
        tracks_.back().append(tmp);
    }
    static void be32(QByteArray& b, std::uint32_t v) {
        char c[4];
        qToBigEndian(v, c);
        b.append(c, 4);
    }
    static void be16(QByteArray& b, int v) {
        b.append(static_cast<char>((v >> 8) & 0xFF));
        b.append(static_cast<char>(v & 0xFF));
    }

    int format_;
    int division_;
    std::vector<QByteArray> tracks_;
};

// 3 quarters at 120 bpm (1.5 s), then 1.5 quarters at 60 bpm (1.5 s): 3 s = 24 eighths.
inline QByteArray tempoChangeSong() {
    return MidiWriter(1, 96)
        .track()
        .tempo(0, 500000)
        .tempo(288, 1000000)
        .endOfTrack(0)
        .track()
        .event(0, MidiWriter::bytes({0xC0, 0}))
        .note(0, 0, 60, 100)
        .noteOff(288, 0, 60)
        .note(0, 0, 64, 100)
        .noteOff(144, 0, 64)
        .endOfTrack(0)
        .build();
}

} // namespace testaudio
