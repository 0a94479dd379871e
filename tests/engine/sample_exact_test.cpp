// What the engine hands to its output: a WAV arrives bit-identical, with no frame dropped or
// repeated across pauses, resumes and the end of the track.
#include "engine/EngineFixture.h"

#include "audio/NullSink.h"

#include <memory>
#include <mutex>

namespace {

// The null output, keeping a copy of every frame it accepted.
class CapturingSink : public audio::NullSink {
public:
    // Each sink appends to the vector it is given, so every sink the device builds fills the same
    // capture.
    explicit CapturingSink(std::shared_ptr<std::vector<std::int16_t>> out) : out_(std::move(out)) {}
    // The channel count is recorded before delegating because write needs it to turn frames into
    // samples.
    QString start(const audio::PcmFormat& format, std::optional<std::uint32_t> volume) override {
        channels_ = format.channels;
        return NullSink::start(format, volume);
    }
    // Only the frames NullSink reports as taken are recorded, as taken × channels_ samples, so a
    // partial write adds just the part it accepted.
    std::int64_t write(const std::int16_t* data, std::int64_t frames) override {
        const std::int64_t taken = NullSink::write(data, frames);
        if (taken > 0)
            out_->insert(out_->end(), data, data + taken * channels_);
        return taken;
    }

private:
    std::shared_ptr<std::vector<std::int16_t>> out_;
    // Stereo until start gives the real count.
    int channels_ = 2;
};

class SampleExactTest : public EngineFixture {
protected:
    // Shared with every CapturingSink the factory below creates, so the test reads one stream of
    // frames from all of them.
    std::shared_ptr<std::vector<std::int16_t>> captured =
        std::make_shared<std::vector<std::int16_t>>();
    AudioEngineDevice device{AudioEngineDevice::Options{
        {}, [this](const audio::PcmFormat& format, std::optional<std::uint32_t> volume) {
            auto sink = std::make_unique<CapturingSink>(captured);
            sink->start(format, volume);
            return sink;
        }}};
};

TEST_F(SampleExactTest, AWavArrivesBitIdenticalAcrossPauseAndResume) {
    struct Case {
        int rate;
        int channels;
    };
    for (const Case c : {Case{44100, 2}, Case{48000, 1}}) {
        SCOPED_TRACE(c.rate);
        // The capture persists across loop cases, so it is emptied before each file.
        captured->clear();
        // 1.2 s of frames: 52920 at 44.1 kHz, 57600 at 48 kHz.
        const auto samples = testaudio::ramp(c.channels, static_cast<std::size_t>(c.rate * 1.2));
        ASSERT_TRUE(writeFile(path("exact.wav"), testaudio::wavBytes(c.rate, c.channels, samples)));
        ASSERT_EQ(device.open(bytes("exact.wav")), QString());
        device.setWaveVolume(0xFFFFFFFF);
        device.play();
        // A pause and resume at 250 ms and again at 600 ms must neither drop nor repeat frames.
        for (int stopAt : {250, 600}) {
            ASSERT_TRUE(waitFor([&] { return device.position() >= stopAt; }));
            device.pause();
            device.play();
        }
        ASSERT_TRUE(waitFor([&] { return device.mode() == DeviceMode::Stopped; }));
        EXPECT_EQ(device.position(), device.length());
        // Sizes are compared first so a dropped or repeated frame shows as a count rather than a
        // bare mismatch.
        ASSERT_EQ(captured->size(), samples.size());
        EXPECT_TRUE(*captured == samples);
    }
}

TEST_F(SampleExactTest, PlayingAfterASeekStartsAtExactlyTheTargetFrame) {
    const auto samples = testaudio::ramp(2, 44100);
    ASSERT_TRUE(writeFile(path("seek.wav"), testaudio::wavBytes(44100, 2, samples)));
    ASSERT_EQ(device.open(bytes("seek.wav")), QString());
    device.seek(500); // frame 22050
    device.play();
    ASSERT_TRUE(waitFor([&] { return device.mode() == DeviceMode::Stopped; }));
    // The tail skips 22050 frames × 2 channels, that is 44100 samples.
    const std::vector<std::int16_t> tail(samples.begin() + 22050 * 2, samples.end());
    ASSERT_EQ(captured->size(), tail.size());
    EXPECT_TRUE(*captured == tail);
}

} // namespace
