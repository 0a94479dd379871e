// The contract of src/playback/MediaDevice.h, run over the real engine (real files, null
// output) and over the fake the widget tests use, so that the fake cannot drift from what
// the engine does.
#include "engine/EngineFixture.h"
#include "support/FakeMediaDevice.h"
#include "support/RandomCommands.h"

#include <QCoreApplication>
#include <type_traits>

namespace {

template <class Device> class MediaDeviceContract : public EngineFixture {
protected:
    static constexpr bool kFake = std::is_same_v<Device, FakeMediaDevice>;

    // A WAV track of `ms`: a real file for the engine, a declared one for the fake.
    QByteArray wav(const QString& name, std::int64_t ms, int rate = 44100, int channels = 2) {
        if constexpr (kFake) {
            device.tracks[bytes(name)] = {ms, {}};
            return bytes(name);
        } else {
            return makeWav(name, double(ms) / 1000, rate, channels);
        }
    }
    // A MIDI song of 24 eighths (3 s).
    QByteArray song(const QString& name) {
        if constexpr (kFake) {
            device.tracks[bytes(name)] = {24, {}};
        } else {
            EXPECT_TRUE(writeFile(path(name), testaudio::tempoChangeSong()));
        }
        return bytes(name);
    }
    // Lets the open track play for about `ms`: the engine in real time, the fake by moving
    // a playing track's position (it reports its end as the engine does).
    void letPlay(int ms) {
        if constexpr (kFake) {
            if (device.mode() == DeviceMode::Playing) {
                device.advance(ms);
            }
            QCoreApplication::processEvents();
        } else {
            LetTimePass(ms);
        }
    }

    // Lets the track play until `condition` holds or 3 s pass; true when it holds.
    template <typename F> bool playUntil(F condition) {
        return waitFor(
            [&] {
                letPlay(10);
                return condition();
            },
            3000);
    }

    Device device;
};

using Devices = ::testing::Types<AudioEngineDevice, FakeMediaDevice>;
class DeviceNames {
public:
    template <class T> static std::string GetName(int) {
        return std::is_same_v<T, FakeMediaDevice> ? "Fake" : "Engine";
    }
};
TYPED_TEST_SUITE(MediaDeviceContract, Devices, DeviceNames);

TYPED_TEST(MediaDeviceContract, RandomCommandsKeepTheContractAndNeverHang) {
    const std::vector<QByteArray> files = {this->wav("a.wav", 600), this->song("song.mid"),
                                           this->wav("b.wav", 300, 22050, 1)};
    EXPECT_EQ(RunRandomCommands(this->device, files, 400, [this](int ms) { this->letPlay(ms); }),
              400);
}

// What Play does at the end of a track and after a pause.
TYPED_TEST(MediaDeviceContract, TrackEndsStoppedAtItsLengthAndPlayStartsItAgain) {
    auto& d = this->device;
    ASSERT_EQ(d.open(this->wav("t.wav", 1000)), QString());
    d.seek(700);
    d.play();
    ASSERT_TRUE(this->playUntil([&] { return d.mode() == DeviceMode::Stopped; }));
    EXPECT_EQ(d.position(), d.length());
    EXPECT_TRUE(d.isOpen());

    d.play(); // at the end: back to the start first
    EXPECT_EQ(d.mode(), DeviceMode::Playing);
    EXPECT_LT(d.position(), 300);
    ASSERT_TRUE(this->playUntil([&] { return d.position() >= 100; }));

    // A seek to the very end counts as the end too.
    d.seek(d.length());
    EXPECT_EQ(d.mode(), DeviceMode::Stopped);
    d.play();
    EXPECT_LT(d.position(), 300);

    // A pause resumes where it is.
    d.seek(500);
    d.play();
    d.pause();
    EXPECT_EQ(d.mode(), DeviceMode::Paused);
    const std::int64_t paused = d.position();
    EXPECT_GE(paused, 500);
    d.play();
    EXPECT_EQ(d.mode(), DeviceMode::Playing);
    EXPECT_GE(d.position(), paused);

    d.close();
    EXPECT_FALSE(d.isOpen());
    EXPECT_EQ(d.mode(), std::nullopt);
}

} // namespace
