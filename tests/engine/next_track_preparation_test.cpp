// Preparing the hinted next track on the playback thread never holds back the track that plays:
// its frames reach the output first, also right after a seek, while opening the next file (which
// may load the MIDI synthesizer) waits for a full output; a track that ends before its output
// was ever full still gets the next file opened and joined at its end.
#include "engine/EngineFixture.h"

#include "audio/NullSink.h"
#include "audio/PlaybackSession.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

using audio::PcmFormat;

constexpr PcmFormat kFormat{44100, 2};

// A track held in memory.
class MemorySource final : public audio::AudioSource {
public:
    explicit MemorySource(std::vector<std::int16_t> samples) : samples_(std::move(samples)) {}
    QString open(const audio::TrackFile&) override { return {}; }
    PcmFormat format() const override { return kFormat; }
    std::int64_t lengthFrames() const override {
        return static_cast<std::int64_t>(samples_.size()) / kFormat.channels;
    }
    std::int64_t read(std::int16_t* out, std::int64_t frames) override {
        const std::int64_t n = std::min(frames, lengthFrames() - pos_);
        std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(pos_ * kFormat.channels),
                    n * kFormat.channels, out);
        pos_ += n;
        return n;
    }
    bool seek(std::int64_t frame) override {
        pos_ = frame;
        return true;
    }

private:
    std::vector<std::int16_t> samples_;
    std::int64_t pos_ = 0;
};

// The null output (a quarter of a second of buffer, played in real time), keeping what was
// written to it since its last flush.
class RecordingSink final : public audio::NullSink {
public:
    std::int64_t write(const std::int16_t* data, std::int64_t frames) override {
        const std::int64_t taken = NullSink::write(data, frames);
        if (taken > 0) {
            std::lock_guard lock(mutex_);
            written_.insert(written_.end(), data, data + taken * kFormat.channels);
        }
        return taken;
    }
    void flush() override {
        NullSink::flush();
        std::lock_guard lock(mutex_);
        written_.clear();
    }
    std::vector<std::int16_t> written() {
        std::lock_guard lock(mutex_);
        return written_;
    }

private:
    std::mutex mutex_;
    std::vector<std::int16_t> written_; // guarded by mutex_
};

// The engine's side, with one output kept from track to track, and an openNext() that does not
// return while its gate is closed (as a first MIDI file loading the synthesizer).
class SlowHost final : public audio::SessionHost {
public:
    std::unique_ptr<audio::AudioSink> takeSink(const PcmFormat& format) override {
        if (kept_)
            return std::move(kept_);
        auto sink = std::make_unique<RecordingSink>();
        sink->start(format, std::nullopt);
        sink_ = sink.get();
        return sink;
    }
    void giveBackSink(std::unique_ptr<audio::AudioSink> sink, const PcmFormat&) override {
        kept_ = std::move(sink);
    }
    std::unique_ptr<audio::AudioSource> openNext(const QByteArray&) override {
        std::unique_lock lock(mutex_);
        ++opens_;
        gate_.wait(lock, [this] { return open_; });
        ++opened_;
        return std::make_unique<MemorySource>(next);
    }
    void trackEnded(std::uint64_t) override { ++ends; }

    void setGateOpen(bool open) {
        std::lock_guard lock(mutex_);
        open_ = open;
        gate_.notify_all();
    }
    int opens() { // begun
        std::lock_guard lock(mutex_);
        return opens_;
    }
    int opened() { // returned
        std::lock_guard lock(mutex_);
        return opened_;
    }
    // What the output holds since its last flush; empty before it is made.
    std::vector<std::int16_t> written() {
        RecordingSink* sink = sink_.load();
        return sink ? sink->written() : std::vector<std::int16_t>{};
    }

    std::vector<std::int16_t> next; // the hinted track's samples
    std::atomic<int> ends{0};

private:
    std::atomic<RecordingSink*> sink_{nullptr};
    std::unique_ptr<audio::AudioSink> kept_;
    std::mutex mutex_;
    std::condition_variable gate_;
    bool open_ = false; // guarded by mutex_
    int opens_ = 0;     // guarded by mutex_
    int opened_ = 0;    // guarded by mutex_
};

std::vector<std::int16_t> ramp(double seconds, std::int16_t mark) {
    auto samples =
        testaudio::ramp(kFormat.channels, static_cast<std::size_t>(seconds * kFormat.rate));
    for (auto& s : samples)
        s = static_cast<std::int16_t>(s ^ mark);
    return samples;
}

class NextTrackPreparationTest : public EngineFixture {
protected:
    void TearDown() override {
        host.setGateOpen(true); // the playback thread may wait in openNext()
        session.reset();
    }
    void start(const std::vector<std::int16_t>& current) {
        session = std::make_unique<audio::PlaybackSession>(
            1, std::make_unique<MemorySource>(current), host);
        session->setHint("next.mid");
        session->play();
    }

    SlowHost host;
    std::unique_ptr<audio::PlaybackSession> session;
};

TEST_F(NextTrackPreparationTest, TheTrackIsWrittenBeforeTheHintedFileIsOpened) {
    const std::vector<std::int16_t> a = ramp(2.0, 0);
    host.next = ramp(0.5, 0x5a5a);
    const auto holdsOfA = [&](std::size_t from) {
        const std::vector<std::int16_t> w = host.written();
        return !w.empty() && std::equal(w.begin(), w.end(), a.begin() + std::ptrdiff_t(from));
    };
    start(a);
    ASSERT_TRUE(waitFor([&] { return !host.written().empty(); }, 2000))
        << "nothing written while the next file is being opened";
    EXPECT_TRUE(holdsOfA(0));
    // Opened while the track plays on from its full output.
    ASSERT_TRUE(waitFor([&] { return host.opens() == 1; }));
    EXPECT_GE(host.written().size(), std::size_t(kFormat.rate / 4 * kFormat.channels)); // full
    host.setGateOpen(true);

    // A seek drops what was prepared; the sought frames come first again.
    ASSERT_TRUE(waitFor([&] { return host.opened() == 1; }));
    host.setGateOpen(false);
    constexpr std::int64_t kTarget = 22050;
    session->seek(kTarget);
    session->play();
    ASSERT_TRUE(waitFor([&] { return !host.written().empty(); }, 2000))
        << "nothing written after the seek while the next file is being opened";
    EXPECT_TRUE(holdsOfA(kTarget * kFormat.channels));
    ASSERT_TRUE(waitFor([&] { return host.opens() == 2; }));
    host.setGateOpen(true);

    // And it is still joined at the end.
    ASSERT_TRUE(waitFor([&] { return host.ends == 1; }));
    std::vector<std::int16_t> joined(a.begin() + kTarget * kFormat.channels, a.end());
    joined.insert(joined.end(), host.next.begin(), host.next.end());
    ASSERT_TRUE(waitFor([&] { return host.written().size() == joined.size(); }));
    EXPECT_TRUE(host.written() == joined);
}

// Shorter than the output's buffer, the track never fills it: the next file is opened once
// all of the track is written, and follows it.
TEST_F(NextTrackPreparationTest, ATrackThatEndsBeforeItsOutputIsFullIsStillJoined) {
    const std::vector<std::int16_t> a = ramp(0.1, 0);
    host.next = ramp(0.3, 0x1234);
    start(a);
    ASSERT_TRUE(waitFor([&] { return host.opens() == 1; }));
    EXPECT_TRUE(host.written() == a);
    host.setGateOpen(true);
    ASSERT_TRUE(waitFor([&] { return host.ends == 1; }));
    std::vector<std::int16_t> joined = a;
    joined.insert(joined.end(), host.next.begin(), host.next.end());
    ASSERT_TRUE(waitFor([&] { return host.written().size() == joined.size(); }));
    EXPECT_TRUE(host.written() == joined);
}

} // namespace
