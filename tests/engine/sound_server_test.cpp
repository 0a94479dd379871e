// The engine against a real sound server of the test's own, PulseAudio and PipeWire with its
// session manager alike: a server killed and started again in the middle of a track (the track
// plays on, the sound comes back in the same track where it is), a volume changed in the mixer
// (told to the window, kept for later streams, our own changes never told), and a volume the
// session manager stored for music streams, which must not sound over ours.
#include "engine/EngineFixture.h"
#include "engine/MonitorRecorder.h"
#include "engine/PrivatePipeWire.h"
#include "engine/PrivatePulse.h"

#include <QRegularExpression>
#include <cmath>
#include <iostream>
#include <pulse/volume.h>

namespace {

constexpr std::uint32_t kStep3 = 3 * 3275 * 0x10001u; // the slider's default step, both sides

template <class Server> class SoundServerTest : public EngineFixture {
protected:
    void SetUp() override {
        if (!server.start())
            GTEST_SKIP() << "the sound server cannot be started here";
        qputenv("PULSE_SERVER", QFile::encodeName(server.server()));
        device.setOutputHandler([this](const OutputEvent& e) { events.push_back(e); });
    }
    void TearDown() override {
        device.close();
        SetUpTestSuite(); // no server for the next test unless it starts one
    }

    int count(OutputEvent::Kind kind) const {
        return int(std::count_if(events.begin(), events.end(),
                                 [kind](const OutputEvent& e) { return e.kind == kind; }));
    }
    // The index of our one stream on the server, or -1.
    int streamIndex() const {
        const QList<QByteArray> lines = server.pactl({"list", "short", "sink-inputs"}).split('\n');
        return lines.size() == 2 ? lines[0].split('\t')[0].toInt() : -1;
    }
    // The server's list of streams, where the volumes show as "53% / -16.48 dB".
    QString streams() const { return QString::fromUtf8(server.pactl({"list", "sink-inputs"})); }
    MonitorRecorder recorder() const { return {server.clientEnvironment(), Server::kSink}; }

    Server server;
    AudioEngineDevice device;
    std::vector<OutputEvent> events;
};

using Servers = ::testing::Types<PrivatePulse, PrivatePipeWire>;
TYPED_TEST_SUITE(SoundServerTest, Servers);

// Second k of the track is a tone of 300 + 100 k Hz, so what is heard tells where it is.
std::vector<std::int16_t> seconds(int count) {
    std::vector<std::int16_t> out;
    for (int k = 0; k < count; ++k) {
        const auto second = testaudio::tone(44100, 2, 1.0, 300 + 100 * k);
        out.insert(out.end(), second.begin(), second.end());
    }
    return out;
}

// The first sample louder than `threshold`, or -1.
std::ptrdiff_t firstLoud(const std::vector<std::int16_t>& heard, int threshold) {
    const auto it = std::find_if(heard.begin(), heard.end(),
                                 [threshold](std::int16_t s) { return std::abs(s) > threshold; });
    return it == heard.end() ? -1 : it - heard.begin();
}

// The frequency of a tone in `n` samples from `from`, by its rising zero crossings.
double frequencyAt(const std::vector<std::int16_t>& heard, std::size_t from, std::size_t n) {
    int rising = 0;
    for (std::size_t i = from + 1; i < from + n && i < heard.size(); ++i)
        rising += heard[i - 1] < 0 && heard[i] >= 0;
    return rising * double(MonitorRecorder::kRate) / n;
}

TYPED_TEST(SoundServerTest, AServerKilledMidTrackComesBackAndTheTrackSoundsOnWhereItIs) {
    AudioEngineDevice& player = this->device;
    player.setWaveVolume(0xFFFFFFFF);
    ASSERT_TRUE(writeFile(this->path("seconds.wav"), testaudio::wavBytes(44100, 2, seconds(12))));
    ASSERT_EQ(player.open(this->bytes("seconds.wav")), QString());
    player.play();
    ASSERT_TRUE(waitFor([&] { return player.position() >= 2000; }));
    ASSERT_EQ(player.outputName(), "pulseaudio");

    // The server goes: the track plays on to the clock, and the window hears of it once.
    this->server.stop();
    ASSERT_TRUE(waitFor([&] { return player.outputName() == "null"; }, 2000));
    const std::int64_t lost = player.position();
    ASSERT_TRUE(waitFor([&] { return player.position() >= lost + 1500; }));
    EXPECT_EQ(player.mode(), DeviceMode::Playing);
    EXPECT_EQ(this->count(OutputEvent::Kind::Lost), 1);

    // It comes back: within a second the sound goes on where the track is.
    ASSERT_TRUE(this->server.start());
    QElapsedTimer back;
    back.start();
    MonitorRecorder recorder = this->recorder();
    ASSERT_TRUE(recorder.started());
    ASSERT_TRUE(waitFor([&] { return player.outputName() == "pulseaudio"; }, 1000));
    const std::int64_t from = player.position();
    const qint64 backMs = back.elapsed();
    EXPECT_GE(from, lost + 1500);
    EXPECT_LT(backMs, 1000);
    ASSERT_TRUE(waitFor([&] { return recorder.bytesSoFar() > 4 * 44100 / 2; }));
    const std::int64_t to = player.position();
    const std::vector<std::int16_t> heard = recorder.finish();
    const std::ptrdiff_t first = firstLoud(heard, 1000);
    ASSERT_GE(first, 0) << "nothing was heard after the server came back";
    const double hz = frequencyAt(heard, std::size_t(first) + 441, 4410);
    const int second = int(std::lround((hz - 300) / 100));
    std::cout << "server back: sound again after " << backMs << " ms at position " << from
              << " ms (silent from " << lost << " ms), heard second " << second << '\n';
    EXPECT_LE(second * 1000, to + 100) << hz << " Hz heard, position " << from << ".." << to;
    EXPECT_GE(second * 1000 + 1000, from - 100) << hz << " Hz heard, position " << from;
    EXPECT_EQ(player.mode(), DeviceMode::Playing);
    EXPECT_TRUE(waitFor([&] { return this->count(OutputEvent::Kind::Back) == 1; }));
    EXPECT_EQ(this->count(OutputEvent::Kind::Lost), 1);
}

TYPED_TEST(SoundServerTest, AVolumeChangedInTheMixerIsToldAndKeptOurOwnChangesAreNot) {
    AudioEngineDevice& player = this->device;
    player.setWaveVolume(kStep3);
    ASSERT_EQ(player.open(this->makeWav("tone.wav", 4.0)), QString());
    player.play();
    ASSERT_TRUE(waitFor([&] { return this->streamIndex() >= 0 && player.position() > 200; }));
    ASSERT_TRUE(waitFor([&] { return this->streams().contains("53% / -16.48 dB"); }))
        << this->streams().toStdString();

    // Our own change first, then the mixer's: only the mixer's is told.
    player.setWaveVolume(10 * 3275 * 0x10001u);
    const QString step10 =
        QStringLiteral("front-left: %1 /").arg(pa_sw_volume_from_linear(10 * 3275 / 65535.0));
    ASSERT_TRUE(waitFor([&] { return this->streams().contains(step10); }))
        << this->streams().toStdString();
    this->server.pactl(
        {"set-sink-input-volume", QString::number(this->streamIndex()), "30%", "20%"});
    ASSERT_TRUE(waitFor([&] { return this->count(OutputEvent::Kind::Volume) > 0; }));
    ASSERT_EQ(this->events.size(), 1u);
    const auto half = [](double percent) {
        return long(
            std::lround(pa_sw_volume_to_linear(pa_volume_t(percent * PA_VOLUME_NORM)) * 0xFFFF));
    };
    const std::uint32_t word = this->events[0].volume;
    EXPECT_NEAR(long(word & 0xFFFF), half(0.30), 2); // 0.027 of full scale: -31.4 dB
    EXPECT_NEAR(long(word >> 16), half(0.20), 2);

    // The next stream (another format: a new one) starts with the mixer's volume (one channel:
    // the mean of the two).
    ASSERT_EQ(player.open(this->makeWav("mono.wav", 3.0, 48000, 1)), QString());
    player.play();
    const QString mono =
        QStringLiteral("mono: %1 /")
            .arg(pa_sw_volume_from_linear(((word & 0xFFFF) + (word >> 16)) / 2 / 65535.0));
    EXPECT_TRUE(waitFor([&] { return this->streams().contains(mono); }))
        << this->streams().toStdString();
}

TYPED_TEST(SoundServerTest, TheStreamPlaysAtOurVolumeFromItsFirstSampleWhateverTheServerStored) {
    // Another player's music stream left 20 % in the session manager's store for music.
    ASSERT_TRUE(writeFile(this->path("other.wav"), testaudio::wavBytes(44100, 2, seconds(8))));
    QProcess other;
    other.setProcessEnvironment(this->server.clientEnvironment());
    other.start("paplay", {"--property=media.role=music", this->path("other.wav")});
    ASSERT_TRUE(waitFor([&] { return this->streamIndex() >= 0; }));
    this->server.pactl({"set-sink-input-volume", QString::number(this->streamIndex()), "20%"});
    ASSERT_TRUE(waitFor([&] { return this->streams().contains("20%"); }));
    other.kill();
    other.waitForFinished();
    ASSERT_TRUE(waitFor([&] { return this->streamIndex() < 0; }));

    AudioEngineDevice& player = this->device;
    player.setWaveVolume(kStep3);
    ASSERT_EQ(player.open(this->makeWav("tone.wav", 2.0)), QString()); // 1 kHz at half scale
    MonitorRecorder recorder = this->recorder();
    ASSERT_TRUE(recorder.started());
    ASSERT_TRUE(waitFor([&] { return recorder.bytesSoFar() > 0; }));
    player.play();
    ASSERT_TRUE(waitFor([&] { return player.position() >= 1000; }));
    EXPECT_TRUE(this->streams().contains("53% / -16.48 dB")) << this->streams().toStdString();
    const std::vector<std::int16_t> heard = recorder.finish();

    // From the first sample: 0.5 x 0.15 of full scale (20 % stored would be 0.5 x 0.008).
    const std::ptrdiff_t first = firstLoud(heard, 30);
    ASSERT_GE(first, 0) << "nothing was heard";
    ASSERT_GE(heard.size(), std::size_t(first) + 2205);
    double sumSquares = 0;
    for (std::size_t i = std::size_t(first); i < std::size_t(first) + 2205; ++i)
        sumSquares += double(heard[i]) * heard[i];
    const double expected = 0.5 * 32767 *
                            pa_sw_volume_to_linear(pa_sw_volume_from_linear(9825.0 / 65535)) /
                            std::sqrt(2.0);
    EXPECT_NEAR(std::sqrt(sumSquares / 2205), expected, 0.1 * expected);
    EXPECT_EQ(this->count(OutputEvent::Kind::Volume), 0);
}

} // namespace
