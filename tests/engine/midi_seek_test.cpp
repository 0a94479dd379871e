// Seeking in a MIDI song through the real synthesizer: the notes that sound at the target sound
// right after the seek, and only those. "Sounds" is the energy of the frames just after the
// seek, against a seek into silence.
#include "engine/ModuleSourcesFixture.h"

#include <cmath>
#include <memory>

using testaudio::MidiWriter;

namespace {

// 96 ticks a quarter at 120 beats a minute: 192 ticks a second.
constexpr std::uint32_t kSecond = 192;
constexpr std::int64_t kRate = 44100;
constexpr std::int64_t kTarget = kRate; // every seek goes to 1 s

class MidiSeekTest : public ModuleSourcesFixture {
protected:
    // A 3 s song: an organ on channel 0 (it sounds as long as the key is held), whatever
    // `events` add (at absolute ticks), then the end.
    QString song(const QString& name,
                 const std::vector<std::pair<std::uint32_t, QByteArray>>& events) {
        MidiWriter w;
        w.track().tempo(0, 500000).event(0, MidiWriter::bytes({0xC0, 19}));
        std::uint32_t now = 0;
        for (const auto& [tick, bytes] : events) {
            w.event(tick - now, bytes);
            now = tick;
        }
        w.endOfTrack(3 * kSecond - now);
        EXPECT_TRUE(writeFile(path(name), w.build()));
        return name;
    }

    // The frames from the seek to `frame` until `until`, read in pieces as the engine does.
    std::vector<std::int16_t> seekAndRead(const QString& name, std::int64_t frame,
                                          std::int64_t until, std::int64_t playedFirst = 0) {
        std::unique_ptr<audio::AudioSource> source = newSource(audio::SourceKind::Midi);
        EXPECT_EQ(openWith(*source, name), QString());
        std::vector<std::int16_t> played(static_cast<std::size_t>(2 * playedFirst));
        EXPECT_EQ(source->read(played.data(), playedFirst), playedFirst);
        EXPECT_TRUE(source->seek(frame));
        std::vector<std::int16_t> pcm(static_cast<std::size_t>(2 * (until - frame)));
        std::int64_t got = 0;
        while (got < until - frame) {
            const std::int64_t n = source->read(pcm.data() + 2 * got,
                                                std::min<std::int64_t>(4096, until - frame - got));
            if (n == 0)
                break;
            got += n;
        }
        EXPECT_EQ(got, until - frame);
        return pcm;
    }

    // The root mean square of frames [from, to) of `pcm`, which starts at frame `start`.
    static double rms(const std::vector<std::int16_t>& pcm, std::int64_t start, std::int64_t from,
                      std::int64_t to) {
        double sum = 0;
        for (std::int64_t i = 2 * (from - start); i < 2 * (to - start); ++i)
            sum += double(pcm[std::size_t(i)]) * pcm[std::size_t(i)];
        return std::sqrt(sum / double(2 * (to - from)));
    }

    // The energy from 20 to 200 ms after a seek to 1 s in `name`; the first `playedFirst`
    // frames of the song are played before the seek.
    double afterSeek(const QString& name, std::int64_t playedFirst = 0) {
        const auto pcm = seekAndRead(name, kTarget, kTarget + kRate / 5, playedFirst);
        return rms(pcm, kTarget, kTarget + kRate / 50, kTarget + kRate / 5);
    }
};

QByteArray on(int channel, int key, int velocity) {
    return MidiWriter::bytes({0x90 | channel, key, velocity});
}
QByteArray off(int channel, int key) {
    return MidiWriter::bytes({0x80 | channel, key, 0});
}
QByteArray cc(int channel, int controller, int value) {
    return MidiWriter::bytes({0xB0 | channel, controller, value});
}
QByteArray pedal(int channel, bool down) {
    return cc(channel, 64, down ? 127 : 0);
}

TEST_F(MidiSeekTest, OnlyTheNotesThatSoundAtTheTargetSoundAfterTheSeek) {
    const double silence = afterSeek(song("silence.mid", {}));
    const struct {
        const char* what;
        std::vector<std::pair<std::uint32_t, QByteArray>> events;
        bool sounds;
    } cases[] = {
        {"held across the target", {{0, on(0, 60, 100)}, {2 * kSecond, off(0, 60)}}, true},
        {"two keys held, one released",
         {{0, on(0, 60, 100)}, {0, on(0, 67, 100)}, {kSecond / 2, off(0, 67)}},
         true},
        {"released before the target", {{0, on(0, 60, 100)}, {kSecond / 2, off(0, 60)}}, false},
        {"released by a note-on at velocity 0",
         {{0, on(0, 60, 100)}, {kSecond / 2, on(0, 60, 0)}},
         false},
        {"held on the percussion channel", {{0, on(9, 49, 120)}, {2 * kSecond, off(9, 49)}}, false},
        {"released under the pedal, which stays down",
         {{0, pedal(0, true)}, {0, on(0, 60, 100)}, {kSecond / 2, off(0, 60)}},
         true},
        {"released under the pedal, which came up before the target",
         {{0, pedal(0, true)},
          {0, on(0, 60, 100)},
          {kSecond / 2, off(0, 60)},
          {kSecond * 3 / 4, pedal(0, false)}},
         false},
        {"released before the pedal went down",
         {{0, on(0, 60, 100)}, {kSecond / 4, off(0, 60)}, {kSecond / 2, pedal(0, true)}},
         false},
        {"released by All Notes Off", {{0, on(0, 60, 100)}, {kSecond / 2, cc(0, 123, 0)}}, false},
        {"cut by All Sound Off under the pedal",
         {{0, pedal(0, true)}, {0, on(0, 60, 100)}, {kSecond / 2, cc(0, 120, 0)}},
         false},
        {"a note-on at the target itself", {{kSecond, on(0, 60, 100)}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double energy = afterSeek(song("case.mid", c.events));
        if (c.sounds)
            EXPECT_GT(energy, 20 * silence + 300) << "silence " << silence;
        else
            EXPECT_LT(energy, 2 * silence + 30) << "silence " << silence;
    }
}

// What the pedal held when the seek was made stops there, also when the pedal comes up right
// after the seek.
TEST_F(MidiSeekTest, ASeekSilencesWhatThePedalHeldBeforeIt) {
    const QString name = song("pedal.mid", {{0, pedal(0, true)},
                                            {0, on(0, 60, 100)},
                                            {kSecond / 4, off(0, 60)},
                                            {kSecond * 3 / 4, pedal(0, false)}});
    EXPECT_LT(afterSeek(name, kRate / 2), 30);
}

// A key struck again while held is one voice at the velocity of its last note-on.
TEST_F(MidiSeekTest, AKeyStruckTwiceSoundsOnceAtItsLastVelocity) {
    const double soft = afterSeek(song("soft.mid", {{0, on(0, 60, 30)}}));
    const double loud = afterSeek(song("loud.mid", {{0, on(0, 60, 120)}}));
    const double softThenLoud =
        afterSeek(song("soft-then-loud.mid", {{0, on(0, 60, 30)}, {kSecond / 2, on(0, 60, 120)}}));
    const double loudTwice =
        afterSeek(song("loud-twice.mid", {{0, on(0, 60, 120)}, {kSecond / 2, on(0, 60, 120)}}));
    EXPECT_GT(loud, 2 * soft);
    EXPECT_NEAR(softThenLoud, loud, 0.1 * loud);
    EXPECT_NEAR(loudTwice, loud, 0.1 * loud);
}

// The notes struck at the seek end as the played ones would: at their note-off, or for a note
// the pedal holds, when the pedal comes up.
TEST_F(MidiSeekTest, NotesStruckAtTheSeekEndWhereThePlayedOnesEnd) {
    const std::pair<const char*, std::vector<std::pair<std::uint32_t, QByteArray>>> cases[] = {
        {"note-off", {{0, on(0, 60, 100)}, {kSecond * 3 / 2, off(0, 60)}}},
        {"pedal up",
         {{0, pedal(0, true)},
          {0, on(0, 60, 100)},
          {kSecond / 2, off(0, 60)},
          {kSecond * 3 / 2, pedal(0, false)}}},
    };
    for (const auto& [what, events] : cases) {
        SCOPED_TRACE(what);
        const auto pcm = seekAndRead(song("ends.mid", events), kTarget, 3 * kRate);
        const double before = rms(pcm, kTarget, kTarget + kRate / 50, kTarget + kRate / 2);
        const double after = rms(pcm, kTarget, 2 * kRate, 3 * kRate); // 0.5 s after the end
        EXPECT_GT(before, 300);
        EXPECT_LT(after, before / 100);
    }
}

} // namespace
