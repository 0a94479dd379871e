// What every source of decoded files promises (AudioSource.h, SourceRules.h), checked by one
// table of files run over each source that must play them: the MP3 source, the WAV source and
// FFmpeg's, straight from the engine's module. Lengths exact to the frame, seeks that land on
// the frame, every WAV variant, and the bounds on hostile files; then the rule that picks the
// source by content.
#include "engine/ModuleSourcesFixture.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using audio::SourceKind;

constexpr int kRate = 44100;
constexpr std::int64_t kToneFrames = 66150; // 1.5 s at 44.1 kHz

const char* nameOf(SourceKind kind) {
    switch (kind) {
    case SourceKind::Mp3:
        return "mp3";
    case SourceKind::Wav:
        return "wav";
    case SourceKind::Ffmpeg:
        return "ffmpeg";
    case SourceKind::Midi:
        break;
    }
    return "midi";
}

const std::vector<SourceKind> kMp3Sources = {SourceKind::Mp3, SourceKind::Ffmpeg};
const std::vector<SourceKind> kWavSources = {SourceKind::Wav, SourceKind::Ffmpeg};

class SourceContractTest : public ModuleSourcesFixture {
protected:
    // A 1 kHz tone of `frames` at `rate` in `channels` (16-bit WAV), re-encoded by the ffmpeg
    // tool with `codecArgs` when given. The frame count stays exact: no resampling.
    void makeTone(const QString& name, int rate, int channels, std::int64_t frames,
                  const QStringList& codecArgs = {}) {
        const auto samples = testaudio::tone(rate, channels, double(frames) / rate);
        const QString wav = codecArgs.isEmpty() ? name : name + ".source.wav";
        ASSERT_TRUE(writeFile(path(wav), testaudio::wavBytes(rate, channels, samples)));
        if (!codecArgs.isEmpty()) {
            ASSERT_TRUE(testaudio::encode(path(wav), path(name), codecArgs)) << name.toStdString();
        }
    }

    // Every frame from the source's position to the end of the track.
    static std::vector<std::int16_t> readAll(audio::AudioSource& source) {
        std::vector<std::int16_t> all;
        std::vector<std::int16_t> chunk(4096 * 2);
        while (const std::int64_t n = source.read(chunk.data(), 4096))
            all.insert(all.end(), chunk.begin(), chunk.begin() + n * source.format().channels);
        return all;
    }

    // `name` opened with a new source of `kind`; fails the test when it does not open.
    std::unique_ptr<audio::AudioSource> opened(SourceKind kind, const QString& name) {
        auto source = newSource(kind);
        const QString error = openWith(*source, name);
        EXPECT_EQ(error, QString()) << nameOf(kind) << " " << name.toStdString();
        return error.isEmpty() ? std::move(source) : nullptr;
    }
};

double rms(const std::vector<std::int16_t>& samples) {
    double sum = 0;
    for (std::int16_t s : samples)
        sum += double(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

TEST_F(SourceContractTest, EachSourcePlaysEveryKindOfFileAtItsExactLength) {
    const struct Case {
        const char* name;
        int rate;
        int channels;
        QStringList codecArgs; // empty: our own 16-bit WAV
        std::vector<SourceKind> sources;
        std::int64_t frames = kToneFrames; // -1: no header tells (what is read, in the end)
        double loudness = 0.9;             // the least RMS, against the tone's own
    } cases[] = {
        // MP3: a LAME header (CBR and VBR) states the encoder's delay and padding, which are
        // trimmed; without a Xing header the frames are counted.
        {"cbr.mp3", kRate, 2, {"-c:a", "libmp3lame", "-b:a", "128k"}, kMp3Sources},
        {"vbr.mp3", kRate, 2, {"-c:a", "libmp3lame", "-q:a", "4"}, kMp3Sources},
        {"vbr-no-xing.mp3",
         kRate,
         2,
         {"-c:a", "libmp3lame", "-q:a", "4", "-write_xing", "0"},
         kMp3Sources,
         -1},
        {"mono-22k.mp3", 22050, 1, {"-c:a", "libmp3lame", "-b:a", "64k"}, kMp3Sources},
        // WAV: every sample kind, the extensible header, mono to 8 channels, 8 to 192 kHz.
        {"s16.wav", kRate, 2, {}, kWavSources},
        {"u8.wav", kRate, 2, {"-c:a", "pcm_u8"}, kWavSources},
        {"s24.wav", kRate, 2, {"-c:a", "pcm_s24le"}, kWavSources},
        {"s32.wav", kRate, 2, {"-c:a", "pcm_s32le"}, kWavSources},
        {"f32.wav", kRate, 2, {"-c:a", "pcm_f32le"}, kWavSources},
        {"f64.wav", kRate, 2, {"-c:a", "pcm_f64le"}, kWavSources},
        {"alaw.wav", kRate, 2, {"-c:a", "pcm_alaw"}, kWavSources},
        {"mulaw.wav", kRate, 2, {"-c:a", "pcm_mulaw"}, kWavSources},
        {"mono-8k.wav", 8000, 1, {}, kWavSources, 12000},
        {"stereo-192k.wav", 192000, 2, {}, kWavSources, 288000},
        {"6ch-extensible.wav", 48000, 6, {"-c:a", "pcm_s16le"}, kWavSources, 72000, 0.5},
        {"8ch-extensible-s24.wav", 96000, 8, {"-c:a", "pcm_s24le"}, kWavSources, 144000, 0.5},
        {"3ch-no-mask.wav", kRate, 3, {}, kWavSources, kToneFrames, 0.5},
        // Beyond 8 channels without a channel mask: only the WAV source mixes them down.
        {"20ch-no-mask.wav", kRate, 20, {}, {SourceKind::Wav}, kToneFrames, 0.5},
        {"64ch-no-mask.wav", 8000, 64, {}, {SourceKind::Wav}, 12000, 0.5},
    };
    for (const Case& c : cases) {
        makeTone(c.name, c.rate, c.channels, c.frames < 0 ? kToneFrames : c.frames, c.codecArgs);
        const double toneRms = rms(testaudio::tone(c.rate, 1, 0.1));
        for (SourceKind kind : c.sources) {
            SCOPED_TRACE(std::string(c.name) + " by " + nameOf(kind));
            auto source = opened(kind, c.name);
            if (!source)
                continue;
            EXPECT_EQ(source->format(), (audio::PcmFormat{c.rate, c.channels == 1 ? 1 : 2}));
            const std::int64_t atOpen = source->lengthFrames();
            const auto all = readAll(*source);
            const auto frames = std::int64_t(all.size()) / source->format().channels;
            // FFmpeg's source counts an MP3's padding at the end (less than two MPEG frames) in
            // its length, though it trims it from the sound; the MP3 source trims it from both,
            // and counts the frames of a file without a header at open.
            EXPECT_GE(source->lengthFrames(), frames);
            const bool ffmpegMp3 = kind == SourceKind::Ffmpeg && QString(c.name).endsWith(".mp3");
            if (ffmpegMp3 && c.frames >= 0) {
                EXPECT_EQ(frames, c.frames);
                EXPECT_NEAR(double(source->lengthFrames()), double(c.frames), 2 * 1152);
            } else if (c.frames >= 0) {
                EXPECT_EQ(atOpen, c.frames);
                EXPECT_EQ(frames, c.frames);
                EXPECT_EQ(source->lengthFrames(), frames);
            } else {
                EXPECT_EQ(source->lengthFrames(), frames);
                if (kind == SourceKind::Mp3) {
                    EXPECT_EQ(atOpen, frames);
                }
            }
            EXPECT_GT(rms(all), c.loudness * toneRms);
            EXPECT_LT(rms(all), 1.1 * toneRms);
        }
    }
}

TEST_F(SourceContractTest, SeeksLandOnTheExactFrame) {
    const struct {
        const char* name;
        QStringList codecArgs;
        std::vector<SourceKind> sources;
    } cases[] = {
        {"s16.wav", {}, kWavSources},
        {"f32.wav", {"-c:a", "pcm_f32le"}, kWavSources},
        // FFmpeg's source lands on the frame too, but may give silence for the first MPEG
        // frames after the seek (the bit reservoir); it is not held to this.
        {"cbr.mp3", {"-c:a", "libmp3lame", "-b:a", "128k"}, {SourceKind::Mp3}},
        {"vbr.mp3", {"-c:a", "libmp3lame", "-q:a", "4"}, {SourceKind::Mp3}},
    };
    for (const auto& c : cases) {
        makeTone(c.name, kRate, 2, kToneFrames, c.codecArgs);
        for (SourceKind kind : c.sources) {
            SCOPED_TRACE(std::string(c.name) + " by " + nameOf(kind));
            auto whole = opened(kind, c.name);
            if (!whole)
                continue;
            const auto reference = readAll(*whole);
            // A tone of a frequency that is no divisor of the rate: a frame early or late
            // differs.
            for (std::int64_t target :
                 {std::int64_t{1}, std::int64_t{12345}, kToneFrames / 2, kToneFrames - 3000}) {
                SCOPED_TRACE(target);
                auto source = opened(kind, c.name);
                ASSERT_TRUE(source->seek(target));
                std::vector<std::int16_t> got(2000 * 2);
                ASSERT_EQ(source->read(got.data(), 2000), 2000);
                // The same samples as reading from the start gives at the target.
                EXPECT_TRUE(std::equal(got.begin(), got.end(),
                                       reference.begin() + std::ptrdiff_t(target) * 2));
            }
            // The very end: nothing more to read.
            auto source = opened(kind, c.name);
            ASSERT_TRUE(source->seek(source->lengthFrames()));
            std::vector<std::int16_t> none(64);
            EXPECT_EQ(source->read(none.data(), 32), 0);
        }
    }
}

// A WAV header of `rate` and `channels` that declares `dataBytes` and writes none of them.
QByteArray wavHeader(int rate, int channels, std::uint32_t dataBytes) {
    QByteArray b = testaudio::wavBytes(rate, channels, {});
    qToLittleEndian(dataBytes, b.data() + 40);
    return b;
}

TEST_F(SourceContractTest, HostileFilesMeetTheSameBoundsInEverySource) {
    // Sparse files: a header, then a hole up to `size`.
    const auto sparse = [&](const QString& name, const QByteArray& head, qint64 size) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(head), head.size());
        ASSERT_TRUE(f.resize(size));
    };
    sparse("rate-1Hz.wav", wavHeader(1, 2, 1 << 20), (1 << 20) + 44);
    sparse("channels-65.wav", wavHeader(8000, 65, 65 << 12), (65 << 12) + 44);
    sparse("zeros.mp3", {}, qint64{2} << 30);
    const struct {
        const char* name;
        std::vector<SourceKind> sources;
        const char* words;
    } refused[] = {
        {"rate-1Hz.wav", kWavSources, "sample rate of 1 Hz"},
        {"channels-65.wav", kWavSources, "65 channels"},
        {"zeros.mp3", {SourceKind::Mp3, SourceKind::Wav}, "not an audio file"},
        {"zeros.mp3", {SourceKind::Ffmpeg}, "no sound"},
    };
    for (const auto& c : refused) {
        for (SourceKind kind : c.sources) {
            SCOPED_TRACE(std::string(c.name) + " by " + nameOf(kind));
            auto source = newSource(kind);
            const QString error = openWith(*source, c.name);
            EXPECT_TRUE(error.contains(c.words)) << error.toStdString();
        }
    }

    // A recorder that never wrote its sizes: the data (and the RIFF) declare 0 bytes, 64 MB
    // follow. The rest of the file is the track; its end can be sought and read.
    QByteArray head = wavHeader(kRate, 2, 0);
    qToLittleEndian(std::uint32_t{0}, head.data() + 4);
    sparse("no-sizes.wav", head, (qint64{64} << 20) + 44);
    // A header that lies the other way: 4 GB declared, one second there.
    QByteArray claims = wavHeader(kRate, 2, 0xFFFFFFF0);
    claims += QByteArray(kRate * 4, '\x10');
    ASSERT_TRUE(writeFile(path("claims-4GB.wav"), claims));
    // A header and no samples: a track of length 0.
    ASSERT_TRUE(writeFile(path("empty.wav"), testaudio::wavBytes(22050, 1, {})));
    const struct {
        const char* name;
        std::int64_t frames;
        audio::PcmFormat format;
    } sized[] = {
        {"no-sizes.wav", (std::int64_t{64} << 20) / 4, {kRate, 2}},
        {"claims-4GB.wav", kRate, {kRate, 2}},
        {"empty.wav", 0, {22050, 1}},
    };
    for (const auto& c : sized) {
        for (SourceKind kind : kWavSources) {
            SCOPED_TRACE(std::string(c.name) + " by " + nameOf(kind));
            auto source = opened(kind, c.name);
            if (!source)
                continue;
            EXPECT_EQ(source->format(), c.format);
            EXPECT_EQ(source->lengthFrames(), c.frames);
            ASSERT_TRUE(source->seek(std::max<std::int64_t>(0, c.frames - 1000)));
            const std::int64_t rest = std::min<std::int64_t>(c.frames, 1000);
            EXPECT_EQ(std::int64_t(readAll(*source).size()), rest * c.format.channels);
        }
    }
}

TEST_F(SourceContractTest, TagBytesAreSkippedAndSilenceIsBounded) {
    makeTone("tone.mp3", kRate, 2, kToneFrames, {"-c:a", "libmp3lame", "-b:a", "128k"});
    QFile tone(path("tone.mp3"));
    ASSERT_TRUE(tone.open(QIODevice::ReadOnly));
    const QByteArray mp3 = tone.readAll();

    // An ID3v2 tag that declares 20 MB (a cover picture), a hole in the file, then the sound.
    constexpr std::uint32_t kTagBytes = 20 << 20;
    QByteArray tag("ID3\x04\x00\x00", 6);
    for (int shift : {21, 14, 7, 0})
        tag.append(char((kTagBytes >> shift) & 0x7F));
    tag.append("APIC", 4);
    QFile pictured(path("picture-20MB.mp3"));
    ASSERT_TRUE(pictured.open(QIODevice::WriteOnly));
    pictured.write(tag);
    ASSERT_TRUE(pictured.seek(10 + kTagBytes));
    pictured.write(mp3);
    pictured.close();
    auto source = opened(SourceKind::Mp3, "picture-20MB.mp3");
    ASSERT_TRUE(source);
    EXPECT_EQ(source->lengthFrames(), kToneFrames);
    EXPECT_EQ(std::int64_t(readAll(*source).size()), kToneFrames * 2);

    // The sound, then 32 MB of nothing, then the sound again: the track ends in the nothing,
    // after what came before it.
    QFile gap(path("gap-32MB.mp3"));
    ASSERT_TRUE(gap.open(QIODevice::WriteOnly));
    gap.write(mp3);
    ASSERT_TRUE(gap.seek(mp3.size() + (32 << 20)));
    gap.write(mp3);
    gap.close();
    for (SourceKind kind : kMp3Sources) {
        SCOPED_TRACE(nameOf(kind));
        auto s = opened(kind, "gap-32MB.mp3");
        if (!s)
            continue;
        const auto frames = std::int64_t(readAll(*s).size()) / 2;
        EXPECT_GE(frames, kToneFrames - 1152);
        EXPECT_LT(frames, 2 * kToneFrames);
    }
}

TEST_F(SourceContractTest, TheContentDecidesWhichSourcePlaysAFile) {
    // The order of sources for a name: a MIDI file by its name alone, anything else by content.
    const std::vector<SourceKind> byContent = {SourceKind::Mp3, SourceKind::Wav,
                                               SourceKind::Ffmpeg};
    for (const char* name : {"a.mp3", "a.wav", "a.WMA", "a", "/x.mid/a.flac"})
        EXPECT_EQ(audio::SourcesToTry(name), byContent) << name;
    for (const char* name : {"a.mid", "a.MIDI", "a.Rmi", ".mid"})
        EXPECT_EQ(audio::SourcesToTry(name), std::vector{SourceKind::Midi}) << name;

    makeTone("mp3-named.wav", kRate, 2, kToneFrames, {"-f", "mp3", "-c:a", "libmp3lame"});
    makeTone("wav-named.mp3", 22050, 1, 22050, {"-f", "wav", "-c:a", "pcm_s16le"});
    makeTone("wma-named.mp3", kRate, 2, kToneFrames, {"-f", "asf", "-c:a", "wmav2"});
    QByteArray junk(256 * 1024, '\0');
    std::uint32_t x = 15;
    for (char& c : junk)
        c = char((x = x * 1664525u + 1013904223u) >> 24);
    for (const char* name : {"junk.mp3", "junk.wav", "junk.wma"})
        ASSERT_TRUE(writeFile(path(name), junk));
    const struct {
        const char* name;
        QString error; // empty: it plays; else FFmpeg's words, as ever
        audio::PcmFormat format;
        std::int64_t frames;
    } cases[] = {
        {"mp3-named.wav", {}, {kRate, 2}, kToneFrames},
        {"wav-named.mp3", {}, {22050, 1}, 22050},
        {"wma-named.mp3", {}, {kRate, 2}, -1},
        {"junk.mp3", "refused", {}, 0},
        {"junk.wav", "refused", {}, 0},
        {"junk.wma", "refused", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const audio::TrackFile file = audio::TrackFile::open(bytes(c.name), &error);
        ASSERT_TRUE(file.isOpen()) << error.toStdString();
        auto source = backends->openSource(file, backends->standardSoundFonts(), &error);
        EXPECT_EQ(error.isEmpty(), c.error.isEmpty()) << error.toStdString();
        if (!source)
            continue;
        EXPECT_EQ(source->format(), c.format);
        if (c.frames >= 0) {
            EXPECT_EQ(source->lengthFrames(), c.frames);
        }
        EXPECT_GT(rms(readAll(*source)), 1000);
    }
}

} // namespace
