// The output that outlives the sound server, over a scripted server stream: the frames not yet
// heard when the server goes reach the next server's stream from the position on, the count
// runs on the clock meanwhile, the end of a track is not cut, and what the output tells.
#include "audio/ReconnectingSink.h"

#include <QTest>
#include <gtest/gtest.h>
#include <mutex>
#include <numeric>
#include <vector>

using audio::AudioSink;
using audio::PcmFormat;
using audio::ReconnectingSink;

namespace {

constexpr PcmFormat kFormat{1000, 1}; // a frame a millisecond: counts read as times

// A server's stream: takes up to `room` frames, says it played what the test says, and fails
// for good when the server goes.
class ScriptedStream : public AudioSink {
public:
    std::mutex mutex;
    std::vector<std::int16_t> received; // every sample written, in order
    std::int64_t played = 0;            // set by the test
    std::int64_t room = 1000;
    bool alive = true;
    bool paused = true;
    std::uint32_t volume = 0;
    std::function<void(std::uint32_t)> listener;

    const char* name() const override { return "pulseaudio"; }
    QString start(const PcmFormat&, std::optional<std::uint32_t> v) override {
        volume = v.value_or(0);
        return {};
    }
    std::int64_t write(const std::int16_t* data, std::int64_t frames) override {
        std::lock_guard lock(mutex);
        if (!alive)
            return -1;
        const std::int64_t n =
            std::min<std::int64_t>(frames, room - static_cast<std::int64_t>(received.size()));
        received.insert(received.end(), data, data + n);
        return n;
    }
    void wait(int) override {}
    void setPaused(bool p) override { paused = p; }
    void flush() override {}
    void drain() override {}
    bool drained() override {
        std::lock_guard lock(mutex);
        return !alive || played >= static_cast<std::int64_t>(received.size());
    }
    std::int64_t playedFrames() override {
        std::lock_guard lock(mutex);
        return played;
    }
    void interrupt() override {}
    bool setVolume(std::uint32_t v) override {
        volume = v;
        return true;
    }
    void setVolumeListener(std::function<void(std::uint32_t)> l) override {
        listener = std::move(l);
    }
    bool reusable() override {
        std::lock_guard lock(mutex);
        return alive;
    }
    void die() {
        std::lock_guard lock(mutex);
        alive = false;
    }
};

class ReconnectingSinkTest : public ::testing::Test {
protected:
    // The server: answers while `up`, each time with a new stream.
    std::mutex serverMutex;
    bool up = true;
    std::vector<ScriptedStream*> streams; // made so far (owned by the sink)
    std::vector<std::uint32_t> asked;     // the volume each was made with
    std::mutex eventsMutex;
    std::vector<ReconnectingSink::Event> events;

    ReconnectingSink sink{
        [this](const PcmFormat&,
               std::optional<std::uint32_t> volume) -> std::unique_ptr<AudioSink> {
            std::lock_guard lock(serverMutex);
            if (!up)
                return nullptr;
            auto stream = std::make_unique<ScriptedStream>();
            stream->start(kFormat, volume);
            streams.push_back(stream.get());
            asked.push_back(volume.value_or(0));
            return stream;
        },
        [this](ReconnectingSink::Event e, std::uint32_t) {
            std::lock_guard lock(eventsMutex);
            events.push_back(e);
        }};

    void setUp(bool on) {
        std::lock_guard lock(serverMutex);
        up = on;
    }
    ScriptedStream* stream(std::size_t i) {
        std::lock_guard lock(serverMutex);
        return i < streams.size() ? streams[i] : nullptr;
    }
    std::vector<ReconnectingSink::Event> told() {
        std::lock_guard lock(eventsMutex);
        return events;
    }
    // Frames `from`.. of the track: each sample is its frame's number.
    static std::vector<std::int16_t> frames(int from, int count) {
        std::vector<std::int16_t> v(static_cast<std::size_t>(count));
        std::iota(v.begin(), v.end(), static_cast<std::int16_t>(from));
        return v;
    }
    // The playback thread's loop while the output plays on: writes what has room, else waits.
    void playOn(const std::function<bool()>& until, int ms = 3000) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                sink.wait(5);
                return until();
            },
            ms));
    }
};

TEST_F(ReconnectingSinkTest, TheSoundComesBackWhereTheTrackIsAfterTheServerWentAway) {
    ASSERT_EQ(sink.start(kFormat, 0x2000'2000u), QString());
    EXPECT_STREQ(sink.name(), "pulseaudio");
    const auto first = frames(0, 1000);
    ASSERT_EQ(sink.write(first.data(), 1000), 1000);
    sink.setPaused(false);
    stream(0)->played = 400;
    EXPECT_EQ(sink.playedFrames(), 400);

    // The server goes: the frames it held from 400 on were never heard.
    setUp(false);
    stream(0)->die();
    const auto more = frames(1000, 200);
    EXPECT_EQ(sink.write(more.data(), 200), 200);
    EXPECT_STREQ(sink.name(), "null");
    EXPECT_EQ(told(), (std::vector{ReconnectingSink::Event::Back, ReconnectingSink::Event::Lost}));
    // The track plays on at its rate: the count runs on from 400 by the clock.
    const std::int64_t lost = sink.playedFrames();
    EXPECT_GE(lost, 400);
    EXPECT_LT(lost, 600);
    playOn([&] { return sink.playedFrames() >= lost + 100; });
    EXPECT_STREQ(sink.name(), "null");

    // A volume set meanwhile is what the next stream starts with.
    EXPECT_FALSE(sink.setVolume(0x3000'3000u));

    // The server is back: the next stream gets the frames from the position on, in order.
    setUp(true);
    playOn([&] { return std::string_view(sink.name()) == "pulseaudio"; }, 1000);
    ScriptedStream* next = stream(1);
    ASSERT_NE(next, nullptr);
    const std::int64_t back = sink.playedFrames();
    EXPECT_GE(back, lost + 100);
    ASSERT_FALSE(next->received.empty());
    EXPECT_EQ(next->received.front(), back); // the first sample after the silence
    EXPECT_EQ(next->received.back(), 1199);  // through the last one written
    for (std::size_t i = 1; i < next->received.size(); ++i)
        ASSERT_EQ(next->received[i], next->received[i - 1] + 1) << i;
    EXPECT_FALSE(next->paused);
    EXPECT_EQ(next->volume, 0x3000'3000u);
    next->played = 50;
    EXPECT_EQ(sink.playedFrames(), back + 50);
    EXPECT_EQ(told(), (std::vector{ReconnectingSink::Event::Back, ReconnectingSink::Event::Lost,
                                   ReconnectingSink::Event::Back}));
}

TEST_F(ReconnectingSinkTest, WithoutAServerAtStartTheTrackPlaysOnTheClockUntilOneAnswers) {
    setUp(false);
    ASSERT_EQ(sink.start(kFormat, std::nullopt), QString());
    EXPECT_STREQ(sink.name(), "null");
    EXPECT_EQ(told().back(), ReconnectingSink::Event::Lost);
    const auto all = frames(0, 2000);
    ASSERT_EQ(sink.write(all.data(), 2000), 2000); // the stand-in's buffer takes 2.5 s
    sink.setPaused(false);
    playOn([&] { return sink.playedFrames() >= 300; });

    // Paused, nothing moves and the server is not asked.
    sink.setPaused(true);
    const std::int64_t held = sink.playedFrames();
    setUp(true);
    sink.wait(2 * ReconnectingSink::kRetryMs);
    EXPECT_EQ(sink.playedFrames(), held);
    EXPECT_EQ(stream(0), nullptr);

    sink.setPaused(false);
    playOn([&] { return std::string_view(sink.name()) == "pulseaudio"; }, 1000);
    ASSERT_NE(stream(0), nullptr);
    EXPECT_EQ(stream(0)->received.front(), sink.playedFrames());
}

TEST_F(ReconnectingSinkTest, TheEndOfATrackIsPlayedOutOnTheClockWhenTheServerGoes) {
    ASSERT_EQ(sink.start(kFormat, std::nullopt), QString());
    const auto all = frames(0, 600);
    ASSERT_EQ(sink.write(all.data(), 600), 600);
    sink.setPaused(false);
    sink.drain();
    stream(0)->played = 100;
    EXPECT_FALSE(sink.drained());

    setUp(false);
    stream(0)->die();
    // Not at once (the dead stream says drained): the 500 frames left take their 500 ms.
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(sink.drained());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sink.drained(); }, 2000));
    EXPECT_GE(clock.elapsed(), 450);
    EXPECT_EQ(sink.playedFrames(), 600);
}

TEST_F(ReconnectingSinkTest, AVolumeChangedOutsideIsToldAndKeptForTheNextStream) {
    ASSERT_EQ(sink.start(kFormat, 0x1000'1000u), QString());
    ASSERT_TRUE(stream(0)->listener);
    stream(0)->listener(0x0800'0400u); // the desktop's mixer
    EXPECT_EQ(told().back(), ReconnectingSink::Event::Volume);

    sink.setPaused(false);
    setUp(false);
    stream(0)->die();
    sink.wait(1);
    setUp(true);
    playOn([&] { return std::string_view(sink.name()) == "pulseaudio"; }, 1000);
    ASSERT_NE(stream(1), nullptr);
    EXPECT_EQ(stream(1)->volume, 0x0800'0400u);
}

} // namespace
