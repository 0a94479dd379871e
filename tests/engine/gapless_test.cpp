// One track after the other without a gap, on the real engine with capturing outputs: the
// hinted file is joined to the end of the open track in the same output (or in a new one for
// another format), open() of that file hands the joined track over with the same modes,
// lengths and positions as a fresh open, and every way a hint turns out wrong drops it.
#include "engine/EngineFixture.h"

#include "audio/NullSink.h"

#include <QDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// The null output, keeping a copy of what was heard: every frame it accepted, less those a
// flush dropped before they were played and those an unwrite took back. Each one made is an
// "output". Its buffer is long, so that the join is written well before it is heard.
class CapturingSink : public audio::NullSink {
public:
    CapturingSink(std::shared_ptr<std::vector<std::int16_t>> out, bool reusable)
        : NullSink(1000), out_(std::move(out)), reusable_(reusable) {}
    QString start(const audio::PcmFormat& format, std::optional<std::uint32_t> volume) override {
        channels_ = format.channels;
        return NullSink::start(format, volume);
    }
    std::int64_t write(const std::int16_t* data, std::int64_t frames) override {
        const std::int64_t taken = NullSink::write(data, frames);
        if (taken > 0) {
            out_->insert(out_->end(), data, data + taken * channels_);
            written_ += taken;
        }
        return taken;
    }
    void flush() override {
        const std::int64_t unheard = written_ - NullSink::playedFrames();
        out_->resize(out_->size() - static_cast<std::size_t>(unheard * channels_));
        written_ = 0;
        NullSink::flush();
    }
    void setPaused(bool paused) override {
        if (!paused && onResume)
            onResume();
        NullSink::setPaused(paused);
    }
    bool unwrite(std::int64_t frame) override {
        if (!NullSink::unwrite(frame))
            return false;
        out_->resize(out_->size() - static_cast<std::size_t>((written_ - frame) * channels_));
        written_ = frame;
        return true;
    }
    // As a sound server's, the count of played frames may trail what was really heard.
    std::int64_t playedFrames() override {
        return std::max<std::int64_t>(0, NullSink::playedFrames() - lagging);
    }
    bool reusable() override { return reusable_; } // as a connected stream

    std::function<void()> onResume; // called before it starts playing
    std::int64_t lagging = 0;       // frames by which playedFrames() trails

private:
    std::shared_ptr<std::vector<std::int16_t>> out_;
    bool reusable_;
    int channels_ = 2;
    std::int64_t written_ = 0; // frames since the last flush
};

// Whether `part` is what `whole` holds from sample `from` on (as far as `part` goes).
bool holdsAt(const std::vector<std::int16_t>& whole, std::size_t from,
             const std::vector<std::int16_t>& part) {
    return from + part.size() <= whole.size() &&
           std::equal(part.begin(), part.end(), whole.begin() + std::ptrdiff_t(from));
}

class GaplessTest : public EngineFixture {
protected:
    void SetUp() override {
        device.setTrackEndHandler([this] { ++ends; });
    }

    // A WAV of samples that never repeat, so that a frame dropped, doubled or out of place
    // shows; returns its samples.
    std::vector<std::int16_t> makeRamp(const QString& name, double seconds, int rate = 44100,
                                       int channels = 2, std::uint32_t seed = 0) {
        auto samples = testaudio::ramp(channels, static_cast<std::size_t>(rate * seconds));
        for (auto& s : samples)
            s = static_cast<std::int16_t>(s ^ seed);
        EXPECT_TRUE(writeFile(path(name), testaudio::wavBytes(rate, channels, samples)));
        return samples;
    }
    // Plays `first` with `next` hinted until the first track is over.
    void playUntilTheEnd(const QString& first, const QString& next) {
        ASSERT_EQ(device.open(bytes(first)), QString());
        device.play();
        device.hintNext(bytes(next));
        ASSERT_TRUE(waitFor([&] { return ends == 1; }));
        EXPECT_EQ(device.mode(), DeviceMode::Stopped);
        EXPECT_EQ(device.position(), device.length());
    }
    // A way a hint turns out wrong once the join is written.
    struct DroppedJoin {
        const char* what;
        std::function<void()> act;
        bool playsOut; // the open track plays on to its end
    };
    // Plays `first` (of `firstSamples` samples) with `next` hinted until the join is written
    // behind it in a fresh output, whose index goes to `mine`, then does `c.act`; when the
    // track plays on, waits for its end.
    void joinThenDrop(const QString& first, const QString& next, std::size_t firstSamples,
                      const DroppedJoin& c, std::size_t* mine) {
        *mine = outputs();
        ends = 0;
        ASSERT_EQ(device.open(bytes(first)), QString());
        device.play();
        device.hintNext(bytes(next));
        ASSERT_TRUE(waitFor([&] {
            return outputs() > *mine && output(*mine).size() > firstSamples;
        })) << "never joined";
        c.act();
        if (c.playsOut) {
            ASSERT_TRUE(waitFor([&] { return ends == 1; }));
            QTest::qWait(50);
        }
    }
    std::size_t outputs() const { return captured.size(); }
    const std::vector<std::int16_t>& output(std::size_t i) const { return *captured.at(i); }

    std::vector<std::shared_ptr<std::vector<std::int16_t>>> captured;
    AudioEngineDevice device{AudioEngineDevice::Options{
        {}, [this](const audio::PcmFormat& format, std::optional<std::uint32_t> volume) {
            captured.push_back(std::make_shared<std::vector<std::int16_t>>());
            auto sink = std::make_unique<CapturingSink>(captured.back(), reuse);
            sink->start(format, volume);
            if (onMade)
                onMade(*sink);
            return sink;
        }}};
    std::function<void(CapturingSink&)> onMade; // each output, as it is made
    int ends = 0;
    bool reuse = true; // outputs are kept for the next track
};

TEST_F(GaplessTest, TheHintedTrackFollowsInTheSameOutputAndIsHandedOver) {
    std::vector<std::int16_t> both = makeRamp("a.wav", 0.7);
    const std::vector<std::int16_t> b = makeRamp("b.wav", 0.6, 44100, 2, 0x5a5a);
    both.insert(both.end(), b.begin(), b.end());

    playUntilTheEnd("a.wav", "b.wav");
    ASSERT_EQ(device.open(bytes("b.wav")), QString()); // handed over
    EXPECT_EQ(device.mode(), DeviceMode::Stopped);
    EXPECT_EQ(device.position(), 0);
    EXPECT_EQ(device.length(), 600);
    device.play();
    EXPECT_EQ(device.mode(), DeviceMode::Playing);
    EXPECT_LT(device.position(), 300); // counted from its own start, already running
    ASSERT_TRUE(waitFor([&] { return ends == 2; }));
    EXPECT_EQ(device.position(), device.length());

    ASSERT_EQ(outputs(), 1u);
    ASSERT_EQ(output(0).size(), both.size());
    EXPECT_TRUE(output(0) == both); // not a frame lost, doubled or moved at the join

    // Played again after its end, the handed-over track starts over like any other.
    device.play();
    ASSERT_TRUE(waitFor([&] { return ends == 3; }));
    EXPECT_EQ(output(0).size(), both.size() + b.size());
}

// Another sample rate (or channel count) plays in an output of its own, started once the first
// has played its last frame: the two never sound at once, and the silence between is short.
TEST_F(GaplessTest, AnotherFormatGetsItsOwnOutputStartedOnceTheFirstHasPlayedOut) {
    const std::vector<std::int16_t> a = makeRamp("a.wav", 0.5);
    const std::vector<std::int16_t> b = makeRamp("b.wav", 0.4, 48000, 1);
    using Clock = std::chrono::steady_clock;
    Clock::time_point firstStart, secondStart;
    CapturingSink* first = nullptr;
    std::int64_t firstHeardAtSecondStart = -1;
    onMade = [&](CapturingSink& sink) {
        if (!first) {
            first = &sink;
            sink.onResume = [&] {
                if (firstStart == Clock::time_point())
                    firstStart = Clock::now();
            };
            return;
        }
        sink.onResume = [&] {
            secondStart = Clock::now();
            firstHeardAtSecondStart = first->playedFrames();
        };
    };
    playUntilTheEnd("a.wav", "b.wav");
    ASSERT_EQ(outputs(), 2u);
    EXPECT_GE(firstHeardAtSecondStart, std::int64_t(a.size() / 2)); // no frame of the two overlaps
    // The first output plays at the exact rate from its start: its last frame was heard then.
    const auto firstEnd = firstStart + std::chrono::microseconds(a.size() / 2 * 1000000 / 44100);
    EXPECT_LT(secondStart - firstEnd, std::chrono::milliseconds(30));
    ASSERT_EQ(device.open(bytes("b.wav")), QString());
    EXPECT_EQ(device.length(), 400);
    device.play();
    ASSERT_TRUE(waitFor([&] { return ends == 2; }));
    // Each output played all of its track; the first one ends in a few milliseconds of silence
    // (so that a sound server's resampler lets its last samples out).
    ASSERT_TRUE(holdsAt(output(0), 0, a));
    EXPECT_TRUE(std::all_of(output(0).begin() + std::ptrdiff_t(a.size()), output(0).end(),
                            [](std::int16_t v) { return v == 0; }));
    EXPECT_LE(output(0).size() - a.size(), 2u * 441);
    EXPECT_TRUE(output(1) == b);
    device.close();
    EXPECT_EQ(playbackThreads(), 0);
}

TEST_F(GaplessTest, OneOutputServesTrackAfterTrackOfTheSameFormat) {
    makeRamp("a.wav", 0.3);
    makeRamp("b.wav", 0.3);
    makeRamp("m.wav", 0.3, 22050, 1);
    for (const char* name : {"a.wav", "b.wav", "a.wav"}) { // opened afresh each time
        ASSERT_EQ(device.open(bytes(name)), QString());
        device.play();
        device.pause();
        device.play();
        device.seek(100);
        device.play();
        ASSERT_TRUE(waitFor([&] { return device.mode() == DeviceMode::Stopped; }));
    }
    EXPECT_EQ(outputs(), 1u);
    ASSERT_EQ(device.open(bytes("m.wav")), QString());
    device.play();
    ASSERT_TRUE(waitFor([&] { return device.position() > 0; }));
    EXPECT_EQ(outputs(), 2u);
    device.close();
    EXPECT_EQ(playbackThreads(), 0);
}

// A hint that turns out wrong after the next track's first frames were written behind the
// open one's last: they are never heard.
TEST_F(GaplessTest, AJoinDroppedBeforeItIsHeardLeavesNoTrace) {
    const std::vector<std::int16_t> a = makeRamp("a.wav", 1.5);
    makeRamp("b.wav", 0.5, 44100, 2, 0x1111);
    makeRamp("c.wav", 0.5, 44100, 2, 0x2222);
    const DroppedJoin cases[] = {
        {"hint withdrawn", [&] { device.hintNext({}); }, true},
        {"hint changed to a missing file", [&] { device.hintNext(bytes("gone.wav")); }, true},
        {"stop", [&] { device.stop(); }, false},
        {"another file opened", [&] { ASSERT_EQ(device.open(bytes("c.wav")), QString()); }, false},
        {"closed", [&] { device.close(); }, false},
    };
    reuse = false; // each case has an output of its own
    for (const DroppedJoin& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t mine = 0;
        ASSERT_NO_FATAL_FAILURE(joinThenDrop("a.wav", "b.wav", a.size(), c, &mine));
        const std::vector<std::int16_t>& heard = output(mine);
        ASSERT_LE(heard.size(), a.size());
        EXPECT_TRUE(std::equal(heard.begin(), heard.end(), a.begin()));
        if (c.playsOut) {
            EXPECT_EQ(heard.size(), a.size());
        }
    }
}

// What the listener does in the last second of a track, once the next one's first frames are
// written behind it: every frame of the track is heard once, in order, and then the track that
// follows from its first frame on (none repeated, none lost).
TEST_F(GaplessTest, EditsInTheLastSecondKeepEveryFrameHeardOnce) {
    const std::vector<std::int16_t> a = makeRamp("a.wav", 2.0);
    const std::vector<std::int16_t> b = makeRamp("b.wav", 0.5, 44100, 2, 0x1111);
    const std::vector<std::int16_t> c = makeRamp("c.wav", 0.5, 44100, 2, 0x2222);
    constexpr std::size_t kSeekTo = 2 * 66150; // samples: 1.5 s
    std::size_t mine = 0;                      // the case's output
    std::size_t heardAt = 0;                   // samples of it heard when the seek came
    struct Edge {
        const char* what;
        std::function<void()> act;
        const std::vector<std::int16_t>* then; // what follows the track, or none
        bool seeks;
    };
    const Edge cases[] = {
        // The window takes the hint back on pause and gives it again on resume.
        {"pause and resume",
         [&] {
             device.pause();
             device.hintNext({});
             device.play();
             device.hintNext(bytes("b.wav"));
         },
         &b, false},
        {"hint withdrawn", [&] { device.hintNext({}); }, nullptr, false},
        {"hint replaced", [&] { device.hintNext(bytes("c.wav")); }, &c, false},
        {"seek",
         [&] {
             device.seek(1500);
             heardAt = output(mine).size(); // what was not heard is gone from it
             device.play();
         },
         &b, true},
    };
    reuse = false; // each case has an output of its own
    // Its count of played frames trails by 10 ms, as a sound server's estimate may: what was
    // heard must not depend on it.
    onMade = [](CapturingSink& sink) { sink.lagging = 441; };
    for (const Edge& e : cases) {
        SCOPED_TRACE(e.what);
        mine = outputs();
        ends = 0;
        ASSERT_EQ(device.open(bytes("a.wav")), QString());
        device.play();
        device.hintNext(bytes("b.wav"));
        ASSERT_TRUE(waitFor([&] { return outputs() > mine && output(mine).size() > a.size(); }))
            << "never joined";
        e.act();
        ASSERT_TRUE(waitFor([&] { return ends == 1; }));
        const std::vector<std::int16_t>& heard = output(mine);
        std::size_t at = a.size();
        if (e.seeks) { // what was heard of it, then the rest from the target on
            const auto cut = std::ptrdiff_t(heardAt);
            ASSERT_TRUE(holdsAt(heard, 0, std::vector<std::int16_t>(a.begin(), a.begin() + cut)));
            ASSERT_TRUE(holdsAt(heard, heardAt, {a.begin() + kSeekTo, a.end()}));
            at = heardAt + a.size() - kSeekTo;
        } else {
            ASSERT_TRUE(holdsAt(heard, 0, a));
        }
        if (!e.then) {
            QTest::qWait(50); // nothing may follow
            EXPECT_EQ(output(mine).size(), at);
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return output(mine).size() >= at + 4410; }));
        const std::vector<std::int16_t> start(e.then->begin(), e.then->begin() + 4410);
        EXPECT_TRUE(holdsAt(output(mine), at, start)) << "the next track does not follow at once";
    }
}

TEST_F(GaplessTest, AHintedFileThatCannotBeOpenedIsNotJoinedAndFailsAtItsOpen) {
    const std::vector<std::int16_t> a = makeRamp("a.wav", 0.5);
    ASSERT_TRUE(writeFile(path("damaged.mp3"), QByteArray(4000, '\x55')));
    reuse = false;
    for (const char* name : {"gone.wav", "damaged.mp3"}) {
        SCOPED_TRACE(name);
        const std::size_t mine = outputs();
        ends = 0;
        playUntilTheEnd("a.wav", name);
        QTest::qWait(50);
        EXPECT_TRUE(output(mine) == a);
        EXPECT_NE(device.open(bytes(name)), QString());
        EXPECT_FALSE(device.isOpen());
    }
}

TEST_F(GaplessTest, ASeekAfterTheJoinWasWrittenPlaysTheTrackOnAndJoinsAgain) {
    std::vector<std::int16_t> a = makeRamp("a.wav", 0.4);
    const std::vector<std::int16_t> b = makeRamp("b.wav", 0.4, 44100, 2, 0x3333);
    ASSERT_EQ(device.open(bytes("a.wav")), QString());
    device.play();
    device.hintNext(bytes("b.wav"));
    // Within the output's buffer of the end, b's first frames are written after a's last.
    ASSERT_TRUE(waitFor([&] { return outputs() > 0 && output(0).size() > a.size(); }));
    device.seek(200);
    device.play();
    ASSERT_TRUE(waitFor([&] { return ends == 1; }));
    ASSERT_EQ(device.open(bytes("b.wav")), QString());
    device.play();
    ASSERT_TRUE(waitFor([&] { return ends == 2; }));
    // After the seek: a from 200 ms on, then all of b.
    const std::vector<std::int16_t>& heard = output(0);
    std::vector<std::int16_t> tail(a.begin() + 8820 * 2, a.end());
    tail.insert(tail.end(), b.begin(), b.end());
    ASSERT_GE(heard.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), heard.end() - std::ptrdiff_t(tail.size())));
}

TEST_F(GaplessTest, AJoinedTrackNotTakenFallsQuietAndAChangedFileIsOpenedAfresh) {
    makeRamp("a.wav", 0.4);
    makeRamp("b.wav", 1.0, 44100, 2, 0x4444);
    playUntilTheEnd("a.wav", "b.wav");
    // The tick decided otherwise (the hint goes): the joined sound stops at once.
    device.hintNext({});
    QTest::qWait(30);
    const std::size_t heard = output(0).size();
    QTest::qWait(100);
    EXPECT_EQ(output(0).size(), heard);
    EXPECT_EQ(device.mode(), DeviceMode::Stopped);
    EXPECT_EQ(device.position(), device.length());

    // Changed on disk after the join: not handed over, opened afresh with its new length.
    ends = 0;
    playUntilTheEnd("a.wav", "b.wav");
    makeRamp("b.wav", 0.3, 44100, 2, 0x5555);
    ASSERT_EQ(device.open(bytes("b.wav")), QString());
    EXPECT_EQ(device.length(), 300);
    device.close();
    EXPECT_EQ(playbackThreads(), 0);
}

// MIDI songs for the joins: an organ note held to the end (its release is never sent); an
// organ note from the start; the same after a quarter of a second of silence.
void writeMidiSongs(const QString& held, const QString& atOnce, const QString& later) {
    using testaudio::MidiWriter;
    ASSERT_TRUE(writeFile(held, MidiWriter()
                                    .track()
                                    .tempo(0, 500000)
                                    .event(0, MidiWriter::bytes({0xC0, 19}))
                                    .note(0, 0, 60, 110)
                                    .endOfTrack(288) // 1.5 s
                                    .build()));
    for (const auto& [name, lead] : {std::pair(atOnce, 0), std::pair(later, 48)})
        ASSERT_TRUE(writeFile(name, MidiWriter()
                                        .track()
                                        .tempo(0, 500000)
                                        .event(0, MidiWriter::bytes({0xC0, 19}))
                                        .note(std::uint32_t(lead), 0, 67, 110)
                                        .noteOff(96, 0, 67)
                                        .endOfTrack(0)
                                        .build()));
}

// The loudest sample of frames [from, to).
int peak(const std::vector<std::int16_t>& pcm, std::int64_t from, std::int64_t to) {
    int p = 0;
    for (std::int64_t i = 2 * from; i < 2 * to && i < std::int64_t(pcm.size()); ++i)
        p = std::max(p, std::abs(int(pcm[std::size_t(i)])));
    return p;
}

// The longest run of stereo frames, within `around` frames of frame `at`, where both channels
// stay within +-`floor`.
std::int64_t longestQuietRun(const std::vector<std::int16_t>& pcm, std::int64_t at,
                             std::int64_t around, int floor = 16) {
    const auto frames = static_cast<std::int64_t>(pcm.size() / 2);
    std::int64_t longest = 0, run = 0;
    for (std::int64_t i = std::max<std::int64_t>(0, at - around); i < std::min(frames, at + around);
         ++i) {
        const bool quiet = std::abs(pcm[std::size_t(2 * i)]) <= floor &&
                           std::abs(pcm[std::size_t(2 * i + 1)]) <= floor;
        run = quiet ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// MIDI after MIDI: both render through the one synthesizer on the same playback thread. The
// next song is prepared while the first plays without cutting it short, and its first frames
// follow the first song's last in the same output.
TEST_F(GaplessTest, AMidiSongFollowsAMidiSongInTheSameOutputWithoutSilence) {
    writeMidiSongs(path("a.mid"), path("b.mid"), path("c.mid"));
    constexpr std::int64_t kA = 66150, kB = 22050; // frames
    // Hinted once the first song sounds, so that the next one is opened while it renders.
    ASSERT_EQ(device.open(bytes("a.mid")), QString());
    device.play();
    ASSERT_TRUE(waitFor([&] { return device.position() > 0; }));
    device.hintNext(bytes("b.mid"));
    ASSERT_TRUE(waitFor([&] { return ends == 1; }));
    EXPECT_GT(output(0).size(), std::size_t(2 * kA));  // joined before the tick opened it
    ASSERT_EQ(device.open(bytes("b.mid")), QString()); // handed over
    EXPECT_EQ(device.mode(), DeviceMode::Stopped);
    EXPECT_EQ(device.position(), 0);
    EXPECT_EQ(device.length(), 4); // eighths of a second
    device.play();
    ASSERT_TRUE(waitFor([&] { return ends == 2; }));
    EXPECT_EQ(device.position(), device.length());

    ASSERT_EQ(outputs(), 1u);
    const std::vector<std::int16_t>& heard = output(0);
    ASSERT_GE(heard.size(), std::size_t(2 * (kA + kB))); // the second one rings on after its end
    EXPECT_GT(peak(heard, kA - 4410, kA - 882), 1000);   // the held note sounds to the very end,
    EXPECT_LT(peak(heard, kA - 9, kA), 300);             // fading over the last 20 ms
    EXPECT_LT(longestQuietRun(heard, kA, 4410), 221);    // under 5 ms at the join
}

// A song that ends on its own rings out: the notes still held at its last event are released
// and die away with the reverb, counted in neither its length nor its position.
TEST_F(GaplessTest, AMidiSongThatEndsRingsOut) {
    writeMidiSongs(path("a.mid"), path("b.mid"), path("c.mid"));
    constexpr std::int64_t kA = 66150;
    ASSERT_EQ(device.open(bytes("a.mid")), QString());
    EXPECT_EQ(device.length(), 12); // eighths of a second
    device.play();
    ASSERT_TRUE(waitFor([&] { return device.position() == device.length(); }));
    ASSERT_TRUE(waitFor([&] { return ends == 1; }, 8000));
    EXPECT_EQ(device.position(), 12);
    const std::vector<std::int16_t>& heard = output(0);
    const auto frames = static_cast<std::int64_t>(heard.size() / 2);
    EXPECT_GT(peak(heard, kA - 441, kA), 1000);       // the chord sounds to its last event,
    EXPECT_GT(peak(heard, kA, kA + 441), 1000);       // goes on after it without a break,
    EXPECT_GT(frames, kA + 4410);                     // rings for a while
    EXPECT_LE(frames, kA + 4 * 44100);                // for at most a few seconds
    EXPECT_LT(peak(heard, frames - 441, frames), 50); // and dies away
}

// The next song starts from a clean synthesizer: what the first one left sounding stops at the
// join (but for the reverb's faint tail).
TEST_F(GaplessTest, AJoinedMidiSongStartsFromACleanSynthesizer) {
    writeMidiSongs(path("a.mid"), path("b.mid"), path("c.mid"));
    constexpr std::int64_t kA = 66150;
    playUntilTheEnd("a.mid", "c.mid");
    ASSERT_EQ(device.open(bytes("c.mid")), QString());
    device.play();
    ASSERT_TRUE(waitFor([&] { return ends == 2; }));
    const std::vector<std::int16_t>& heard = output(0);
    EXPECT_GT(peak(heard, kA - 4410, kA), 1000);
    EXPECT_LT(peak(heard, kA + 2205, kA + 8820), 300);    // silence from 50 to 200 ms
    EXPECT_GT(peak(heard, kA + 13230, kA + 22050), 1000); // then its own note
}

TEST_F(GaplessTest, AMidiJoinDroppedBeforeItIsHeardIsNeverHeard) {
    writeMidiSongs(path("a.mid"), path("b.mid"), path("c.mid"));
    constexpr std::size_t kA = 66150;
    const DroppedJoin cases[] = {
        {"hint withdrawn", [&] { device.hintNext({}); }, true},
        {"stop", [&] { device.stop(); }, false},
    };
    reuse = false;
    for (const DroppedJoin& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t mine = 0;
        ASSERT_NO_FATAL_FAILURE(joinThenDrop("a.mid", "b.mid", 2 * kA, c, &mine));
        if (c.playsOut) {
            ASSERT_EQ(output(mine).size(), 2 * kA);
            // Taking the join back rewinds the song to what was heard: its held notes sound
            // again there, to the very end.
            constexpr auto kEnd = static_cast<std::int64_t>(kA);
            EXPECT_GT(peak(output(mine), kEnd - 4410, kEnd), 1000);
        } else {
            EXPECT_LE(output(mine).size(), 2 * kA);
        }
    }
}

} // namespace
