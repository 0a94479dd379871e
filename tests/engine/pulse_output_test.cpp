// The engine against a real PulseAudio daemon of the test's own (a null sink, recorded through
// its monitor): the sound arrives at the right frequency and level, the stream carries the
// wave volume and the application's name, and a track started with no server sounds once one
// answers (sound_server_test.cpp has the server going and coming back mid-track).
#include "engine/EngineFixture.h"
#include "engine/MonitorRecorder.h"
#include "engine/PrivatePulse.h"
#include "support/RandomCommands.h"

#include <QRegularExpression>
#include <cmath>
#include <cstring>
#include <pulse/volume.h>

namespace {

class PulseOutputTest : public EngineFixture {
protected:
    void SetUp() override {
        if (!pulse.start())
            GTEST_SKIP() << "no PulseAudio daemon can be started here";
        qputenv("PULSE_SERVER", QFile::encodeName(pulse.server()));
    }
    void TearDown() override {
        device.close();
        SetUpTestSuite(); // no server for the next test unless it starts one
    }

    // The stream volumes the server reports for our stream: {left, right}, or empty.
    std::vector<long> streamVolume() const {
        const QString list = QString::fromUtf8(pulse.pactl({"list", "sink-inputs"}));
        std::vector<long> v;
        for (const char* side : {"front-left", "front-right"}) {
            const auto m = QRegularExpression(QStringLiteral("%1: (\\d+) /").arg(side)).match(list);
            if (m.hasMatch())
                v.push_back(m.captured(1).toLong());
        }
        return v;
    }

    PrivatePulse pulse;
    AudioEngineDevice device;
};

// The stream volume of one half of the wave-volume word: a linear amplitude factor.
long streamVolumeOf(std::uint32_t half) {
    return static_cast<long>(pa_sw_volume_from_linear(half / 65535.0));
}

TEST_F(PulseOutputTest, AToneArrivesAtItsFrequencyAndLevel) {
    device.setWaveVolume(0xFFFFFFFF);                            // full scale: the stream at 100 %
    ASSERT_EQ(device.open(makeWav("tone.wav", 2.0)), QString()); // 1 kHz at half scale
    MonitorRecorder recorder(pulse.clientEnvironment(), PrivatePulse::kSink);
    ASSERT_TRUE(recorder.started());
    ASSERT_TRUE(waitFor([&] { return recorder.bytesSoFar() > 0; }));
    device.play();
    ASSERT_TRUE(waitFor([&] { return device.position() >= 1500; }));
    EXPECT_EQ(device.outputName(), "pulseaudio");
    const std::vector<std::int16_t> heard = recorder.finish();

    // Half a second from the middle of the sound.
    const auto first =
        std::find_if(heard.begin(), heard.end(), [](std::int16_t s) { return std::abs(s) > 1000; });
    ASSERT_NE(first, heard.end()) << "nothing was heard";
    const std::size_t from = static_cast<std::size_t>(first - heard.begin()) + 11025;
    const std::size_t n = 22050;
    ASSERT_GE(heard.size(), from + n);
    int rising = 0;
    double sumSquares = 0;
    for (std::size_t i = from; i < from + n; ++i) {
        if (heard[i - 1] < 0 && heard[i] >= 0)
            ++rising;
        sumSquares += double(heard[i]) * heard[i];
    }
    EXPECT_NEAR(rising * 44100.0 / n, 1000.0, 5.0);
    const double rms = std::sqrt(sumSquares / n);
    EXPECT_NEAR(rms, 0.5 * 32767 / std::sqrt(2.0), 0.05 * 11585); // within 5 %
}

TEST_F(PulseOutputTest, TheStreamCarriesTheWaveVolumeAndTheApplicationName) {
    device.setWaveVolume(0x4000'8000); // left 0x8000, right 0x4000
    ASSERT_EQ(device.open(makeWav("tone.wav", 3.0)), QString());
    device.play();
    ASSERT_TRUE(waitFor([&] { return streamVolume().size() == 2; }));
    EXPECT_EQ(streamVolume(), (std::vector<long>{streamVolumeOf(0x8000), streamVolumeOf(0x4000)}));
    const QByteArray props = pulse.pactl({"list", "sink-inputs"});
    EXPECT_TRUE(props.contains("application.name = \"Tovix\"")) << props.toStdString();
    EXPECT_TRUE(props.contains("media.role = \"music\""));

    // A change applies to the playing stream at once: each slider step n is the linear factor
    // n x 3275 / 65535 (step 3 is -16.5 dB, which the mixer shows as 53 %; 0 is silence).
    for (const std::uint32_t step : {0u, 3u, 10u, 20u}) {
        const std::uint32_t half = step * 3275;
        EXPECT_TRUE(device.setWaveVolume(half | half << 16));
        const long expected = streamVolumeOf(half);
        EXPECT_TRUE(waitFor([&] {
            return streamVolume() == std::vector<long>{expected, expected};
        })) << step;
    }
    EXPECT_EQ(streamVolumeOf(0), 0);
    device.setWaveVolume(3 * 3275 * 0x10001u);
    EXPECT_TRUE(waitFor([&] {
        return pulse.pactl({"list", "sink-inputs"}).contains("53% / -16.48 dB");
    })) << pulse.pactl({"list", "sink-inputs"}).toStdString();

    // A stored 0 is silence in every later stream too, not the server's default of 100 %.
    EXPECT_TRUE(device.setWaveVolume(0));
    ASSERT_EQ(device.open(makeWav("next.wav", 3.0)), QString());
    device.play();
    EXPECT_TRUE(waitFor([&] {
        return streamVolume() == std::vector<long>{0, 0};
    })) << streamVolume().size();
}

TEST_F(PulseOutputTest, PositionFollowsTheServerClockThroughPauseAndEnd) {
    ASSERT_EQ(device.open(makeWav("t.wav", 1.5)), QString());
    device.play();
    ASSERT_TRUE(waitFor([&] { return device.position() >= 200; }));
    QElapsedTimer clock;
    clock.start();
    const std::int64_t p0 = device.position();
    ASSERT_TRUE(waitFor([&] { return device.position() >= p0 + 600; }));
    EXPECT_NEAR(double(device.position() - p0), double(clock.elapsed()), 80);

    device.pause();
    const std::int64_t paused = device.position();
    QTest::qWait(150); // nothing may move meanwhile
    EXPECT_EQ(device.position(), paused);
    device.play();
    ASSERT_TRUE(waitFor([&] { return device.mode() == DeviceMode::Stopped; }, 4000));
    EXPECT_EQ(device.position(), device.length());
}

TEST_F(PulseOutputTest, RandomCommandsKeepTheContractAndNeverHang) {
    const std::vector<QByteArray> files = {makeWav("a.wav", 0.6), makeWav("b.wav", 0.3, 48000, 1)};
    EXPECT_EQ(RunRandomCommands(device, files, 200), 200);
}

// Started with no server at all: the track plays to the clock, and the server that comes up
// later takes it over, in the same track.
TEST_F(PulseOutputTest, WithoutAServerAtStartTheTrackPlaysOnAndSoundsOnceOneAnswers) {
    pulse.stop();
    int lost = 0, back = 0;
    device.setOutputHandler([&](const OutputEvent& e) {
        lost += e.kind == OutputEvent::Kind::Lost;
        back += e.kind == OutputEvent::Kind::Back;
    });
    ASSERT_EQ(device.open(makeWav("a.wav", 6.0)), QString());
    device.play();
    ASSERT_TRUE(waitFor([&] { return device.position() > 500; }));
    EXPECT_EQ(device.outputName(), "null");
    EXPECT_FALSE(device.setWaveVolume(0x8000'8000)); // remembered for the stream to come
    EXPECT_TRUE(waitFor([&] { return lost == 1; }));

    ASSERT_TRUE(pulse.start());
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(waitFor([&] { return device.outputName() == "pulseaudio"; }, 1000));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(device.mode(), DeviceMode::Playing);
    EXPECT_TRUE(waitFor([&] {
        return streamVolume() == std::vector<long>{streamVolumeOf(0x8000), streamVolumeOf(0x8000)};
    }));
    EXPECT_TRUE(waitFor([&] { return back == 1; }));
    EXPECT_EQ(lost, 1);
}

} // namespace
