// The media sources straight from the engine's module, without a playback thread: what the
// device refuses and what it converts, bounded opens of huge or endless files, estimated
// lengths, and how loud MIDI renders.
#include "engine/ModuleSourcesFixture.h"

#include <QtEndian>
#include <cmath>
#include <memory>

using testaudio::MidiWriter;

namespace {

class MediaSourcesTest : public ModuleSourcesFixture {
protected:
    // Opens `name` through the sources the engine would try; the error text, or empty.
    QString open(const QString& name) {
        QString error;
        const audio::TrackFile file = audio::TrackFile::open(bytes(name), &error);
        if (file.isOpen())
            source = backends->openSource(file, backends->standardSoundFonts(), &error);
        return error;
    }

    // Every frame to the end of the track.
    std::vector<std::int16_t> readAll() {
        std::vector<std::int16_t> all;
        std::vector<std::int16_t> chunk(4096 * 2);
        while (const std::int64_t n = source->read(chunk.data(), 4096))
            all.insert(all.end(), chunk.begin(), chunk.begin() + n * source->format().channels);
        return all;
    }

    // A file of `size` bytes that starts with `head` and holds zeros after it (sparse).
    void sparse(const QString& name, const QByteArray& head, qint64 size) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(head), head.size());
        ASSERT_TRUE(f.resize(size));
    }
    std::unique_ptr<audio::AudioSource> source;
};

// A WAV header whose format chunk claims `rate` and `channels`, followed by `dataBytes`
// declared (and none written).
QByteArray wavHeader(int rate, int channels, std::uint32_t dataBytes) {
    QByteArray b = testaudio::wavBytes(rate, channels, {});
    qToLittleEndian(dataBytes, b.data() + 40);
    return b;
}

TEST_F(MediaSourcesTest, FilesBeyondTheLimitsAreRefusedWithTheLimitNamed) {
    sparse("rate-1Hz.wav", wavHeader(1, 2, 1 << 20), (1 << 20) + 44);
    sparse("rate-1MHz.wav", wavHeader(1'000'000, 1, 1 << 20), (1 << 20) + 44);
    sparse("channels-200.wav", wavHeader(44100, 200, 1 << 20), (1 << 20) + 44);
    const std::pair<const char*, const char*> cases[] = {
        {"rate-1Hz.wav", "sample rate of 1 Hz"},
        {"rate-1MHz.wav", "sample rate of 1000000 Hz"},
        {"channels-200.wav", "200 channels"},
    };
    for (auto [name, words] : cases) {
        SCOPED_TRACE(name);
        const QString error = open(name);
        EXPECT_TRUE(error.contains(words)) << error.toStdString();
    }
}

TEST_F(MediaSourcesTest, RatesAndLayoutsTheServerCannotTakeAreConverted) {
    const struct {
        const char* name;
        int rate;
        int channels;
        int outRate;
        int outChannels;
    } cases[] = {
        {"768k.wav", 768000, 1, 48000, 1},
        {"2k-6ch.wav", 2000, 6, 48000, 2},
        {"1k.wav", 1000, 2, 48000, 2},
        {"96k-3ch.wav", 96000, 3, 96000, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeWav(c.name, 0.5, c.rate, c.channels);
        ASSERT_EQ(open(c.name), QString());
        EXPECT_EQ(source->format(), (audio::PcmFormat{c.outRate, c.outChannels}));
        EXPECT_NEAR(double(source->lengthFrames()), 0.5 * c.outRate, 0.01 * c.outRate);
        const auto all = readAll();
        EXPECT_NEAR(double(all.size()) / c.outChannels, 0.5 * c.outRate, 0.02 * c.outRate);
    }
}

TEST_F(MediaSourcesTest, AHeaderWithoutSamplesIsAnEmptyTrack) {
    ASSERT_TRUE(writeFile(path("empty.wav"), testaudio::wavBytes(22050, 1, {})));
    ASSERT_EQ(open("empty.wav"), QString());
    EXPECT_EQ(source->lengthFrames(), 0);
    EXPECT_EQ(source->format(), (audio::PcmFormat{22050, 1}));
    EXPECT_TRUE(readAll().empty());
}

// Huge files of nothing, and sizes the header does not give: each open ends at once (the
// bound itself is measured by bench/hostile_open.sh), with an error or an estimate.
TEST_F(MediaSourcesTest, HugeOrEndlessFilesOpenWithAnEstimateOrAreRefused) {
    sparse("zeros.mp3", {}, qint64{2} << 30);
    QString error = open("zeros.mp3");
    EXPECT_TRUE(error.contains("no sound")) << error.toStdString();

    // A recorder that never wrote its sizes: 64 MB of 44.1 kHz stereo after the header.
    QByteArray head = wavHeader(44100, 2, 0);
    qToLittleEndian(std::uint32_t{0}, head.data() + 4);
    sparse("no-sizes.wav", head, (qint64{64} << 20) + 44);
    ASSERT_EQ(open("no-sizes.wav"), QString());
    EXPECT_NEAR(double(source->lengthFrames()), double(64 << 20) / 4, 44100.0);
    ASSERT_TRUE(source->seek(source->lengthFrames() - 1000));
    EXPECT_EQ(readAll().size(), 2000u);
}

TEST_F(MediaSourcesTest, AnEstimatedLengthBecomesExactAtTheEnd) {
    // Variable bit rate without the header that counts its frames: the length is guessed from
    // the first frame's bit rate.
    makeWav("steps.wav", 3.0);
    ASSERT_TRUE(testaudio::encode(path("steps.wav"), path("vbr.mp3"),
                                  {"-c:a", "libmp3lame", "-q:a", "9", "-write_xing", "0"}));
    ASSERT_EQ(open("vbr.mp3"), QString());
    const std::int64_t frames = static_cast<std::int64_t>(readAll().size() / 2);
    EXPECT_EQ(source->lengthFrames(), frames);
    // The tone and what the encoder adds around it (no header says how much to drop).
    EXPECT_NEAR(double(frames), 3.0 * 44100, 0.05 * 44100);
}

TEST_F(MediaSourcesTest, MidiPlaysLoudButNeverClips) {
    // A loud piano chord: its peak lies a few dB under full scale.
    MidiWriter piano;
    piano.track().event(0, MidiWriter::bytes({0xC0, 0}));
    for (int key : {48, 52, 55, 60, 64})
        piano.note(0, 0, key, 100);
    piano.noteOff(480, 0, 48).endOfTrack(0);
    // Sixty-four notes at full velocity at once on full channel volume: far beyond full
    // scale before the limiter.
    MidiWriter crowd;
    crowd.track();
    for (int ch = 0; ch < 8; ++ch)
        crowd.event(0, MidiWriter::bytes({0xB0 | ch, 7, 127}));
    for (int i = 0; i < 64; ++i)
        crowd.note(0, i % 8, 40 + i, 127);
    crowd.endOfTrack(480);
    ASSERT_TRUE(writeFile(path("piano.mid"), piano.build()));
    ASSERT_TRUE(writeFile(path("crowd.mid"), crowd.build()));

    const auto peakDb = [&](const char* name) {
        EXPECT_EQ(open(name), QString());
        int peak = 0;
        for (std::int16_t s : readAll())
            peak = std::max(peak, std::abs(int(s)));
        return 20 * std::log10(peak / 32768.0);
    };
    const double pianoDb = peakDb("piano.mid");
    EXPECT_GT(pianoDb, -6.0);
    EXPECT_LE(pianoDb, -1.0);
    const double crowdDb = peakDb("crowd.mid");
    EXPECT_LE(crowdDb, -1.49);
    EXPECT_GT(crowdDb, -2.0);
}

} // namespace
