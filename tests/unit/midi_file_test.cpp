// The Standard MIDI File reader on its own: tempo map, running status, lengths, damaged files.
#include "audio/MidiFile.h"

#include "engine/AudioTestFiles.h"

#include <QtEndian>
#include <algorithm>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

using audio::MidiSong;
using audio::MidiTempoMap;
using testaudio::MidiWriter;

namespace {

MidiSong parse(const QByteArray& bytes) {
    audio::MidiParseResult r = audio::parseMidiFile(bytes);
    EXPECT_TRUE(r.song.has_value()) << r.error.toStdString();
    return r.song.value_or(MidiSong{});
}

TEST(MidiTempoMap, ConvertsBothWaysAcrossTempoChanges) {
    MidiTempoMap map = MidiTempoMap::forQuarterNotes(96);
    map.setTempo(192, 250000);  // after 2 quarters (1 s) twice as fast
    map.setTempo(384, 1000000); // after 2 more (0.5 s) half as fast
    const std::pair<std::int64_t, std::int64_t> ticksAndMicros[] = {
        {0, 0},         {96, 500000},   {192, 1000000}, {288, 1250000},
        {384, 1500000}, {480, 2500000}, {1, 5208},      {385, 1510416},
    };
    for (auto [tick, micros] : ticksAndMicros) {
        EXPECT_EQ(map.ticksToMicros(tick), micros) << tick;
        EXPECT_EQ(map.microsToTick(micros), tick) << micros;
    }
    // Between two ticks, time -> tick gives the earlier one.
    EXPECT_EQ(map.microsToTick(1010000), 195); // 3.84 ticks of 2604 µs after 1 s
    EXPECT_EQ(map.microsToTick(1000000 - 1), 191);
}

TEST(MidiTempoMap, SmpteTimeIgnoresTempoEvents) {
    MidiTempoMap map = MidiTempoMap::forSmpte(25, 40); // 1000 ticks a second
    map.setTempo(10, 250000);
    EXPECT_EQ(map.ticksToMicros(1500), 1500000);
    EXPECT_EQ(map.microsToTick(2000000), 2000);
    MidiTempoMap drop = MidiTempoMap::forSmpte(29, 100); // 29.97 frames a second
    EXPECT_EQ(drop.ticksToMicros(3000000), 1001000000);  // 30000 frames in 1001 s
}

TEST(MidiFile, LengthIsTheEndOfTheLongestTrackByTheTempoMap) {
    // Tempo in track 0, notes in track 1; the note track runs longest.
    const MidiSong song = parse(MidiWriter(1, 96)
                                    .track()
                                    .tempo(0, 500000)
                                    .tempo(288, 1000000)
                                    .endOfTrack(0)
                                    .track()
                                    .note(0, 0, 60, 100)
                                    .noteOff(288, 0, 60)
                                    .note(0, 0, 64, 100)
                                    .noteOff(144, 0, 64)
                                    .endOfTrack(0)
                                    .build());
    EXPECT_EQ(song.format, 1);
    EXPECT_EQ(song.trackCount, 2);
    EXPECT_EQ(song.lengthTicks, 432);
    EXPECT_EQ(song.lengthMicros, 3000000);
    EXPECT_EQ(song.noteCount, 2);
    ASSERT_EQ(song.events.size(), 4u);
    EXPECT_EQ(song.events[3].micros, 3000000);
    // An End of Track after a pause counts; a track without one ends with its last event.
    EXPECT_EQ(parse(MidiWriter().track().note(0, 0, 60, 1).endOfTrack(960).build()).lengthMicros,
              5000000);
    EXPECT_EQ(parse(MidiWriter().track().note(0, 0, 60, 1).noteOff(48, 0, 60).build()).lengthTicks,
              48);
}

TEST(MidiFile, RunningStatusCarriesChannelMessagesButNotPastSysex) {
    using B = QByteArray;
    const MidiSong song = parse(MidiWriter()
                                    .track()
                                    .event(0, MidiWriter::bytes({0x91, 60, 100}))
                                    .event(10, MidiWriter::bytes({62, 90})) // running: note on
                                    .event(0, MidiWriter::bytes({0xFF, 0x01, 0x01, 'x'})) // text
                                    .event(10, MidiWriter::bytes({60, 0})) // still running
                                    .event(0, MidiWriter::bytes({0xC2, 5}))
                                    .event(5, MidiWriter::bytes({7})) // running: program
                                    .event(0, MidiWriter::bytes({0xF0, 0x03, 0x7E, 0x7F, 0xF7}))
                                    .event(0, MidiWriter::bytes({64, 64})) // no status: breaks
                                    .note(0, 0, 70, 70)
                                    .build());
    ASSERT_EQ(song.events.size(), 6u);
    const std::tuple<int, int, int, int> expected[] = {
        {0, 0x91, 60, 100}, {10, 0x91, 62, 90}, {20, 0x91, 60, 0},
        {20, 0xC2, 5, 0},   {25, 0xC2, 7, 0},   {25, 0xF0, 0, 0},
    };
    for (std::size_t i = 0; i < 6; ++i) {
        const auto& ev = song.events[i];
        const auto [tick, status, data1, data2] = expected[i];
        EXPECT_EQ(std::int64_t(ev.micros), song.tempo.ticksToMicros(tick)) << i;
        EXPECT_EQ(std::make_tuple(int(ev.status), int(ev.data1), int(ev.data2)),
                  std::make_tuple(status, data1, data2))
            << i;
    }
    // The sysex body keeps neither F0 nor the closing F7.
    ASSERT_EQ(song.sysex.size(), 1u);
    EXPECT_EQ(song.sysex[0].length, 2u);
    EXPECT_EQ(B(reinterpret_cast<const char*>(song.sysexData.data()), 2), B("\x7E\x7F"));
    EXPECT_EQ(song.lengthTicks, 25);
}

TEST(MidiFile, EventsOfOneTickKeepTrackOrder) {
    const MidiSong song = parse(
        MidiWriter(1).track().note(10, 0, 1, 1).track().note(5, 1, 2, 1).note(5, 1, 3, 1).build());
    ASSERT_EQ(song.events.size(), 3u);
    EXPECT_EQ(song.events[0].data1, 2);
    EXPECT_EQ(song.events[1].data1, 1); // track 0 before track 1 at tick 10
    EXPECT_EQ(song.events[2].data1, 3);
}

TEST(MidiFile, DamagedFilesAreReadAsFarAsTheyGo) {
    // A chunk length far past the end of the file.
    MidiSong song = parse(MidiWriter().track().note(0, 0, 60, 9).endOfTrack(96).build(1 << 30));
    EXPECT_EQ(song.lengthTicks, 96);
    // A track cut in the middle of an event.
    QByteArray cut = MidiWriter().track().note(0, 0, 60, 9).note(96, 0, 62, 9).build();
    song = parse(cut.left(cut.size() - 1));
    EXPECT_EQ(song.events.size(), 1u);
    // Junk after the last track, and an unknown chunk before it.
    QByteArray withExtras = MidiWriter().track().note(0, 0, 60, 9).endOfTrack(48).build();
    withExtras.insert(14, QByteArray("XTRA\0\0\0\2ab", 10));
    withExtras.append("\x01\x02\x03 garbage");
    song = parse(withExtras);
    EXPECT_EQ(song.trackCount, 1);
    EXPECT_EQ(song.lengthTicks, 48);
    // A RIFF RMID wrapper.
    const QByteArray smf = MidiWriter().track().note(0, 0, 60, 9).endOfTrack(96).build();
    QByteArray rmid("RIFF\0\0\0\0RMIDdata", 16);
    const auto len = static_cast<std::uint32_t>(smf.size());
    rmid.append(reinterpret_cast<const char*>(&len), 4); // little-endian machine
    rmid.append(smf);
    EXPECT_EQ(parse(rmid).lengthTicks, 96);
}

TEST(MidiFile, AbsurdTempoAndTimesAreCutAtADay) {
    const MidiSong slow = parse(MidiWriter()
                                    .track()
                                    .tempo(0, 0xFFFFFF)
                                    .note(0, 0, 60, 9)
                                    .noteOff(0x0FFFFFFF, 0, 60)
                                    .endOfTrack(0x0FFFFFFF)
                                    .build());
    EXPECT_EQ(slow.lengthMicros, audio::kMaxMidiMicros);
    EXPECT_EQ(slow.events.size(), 1u); // the note-off lies beyond a day
    const MidiSong instant = parse(
        MidiWriter().track().tempo(0, 0).note(0, 0, 60, 9).noteOff(0x0FFFFFFF, 0, 60).build());
    EXPECT_EQ(instant.lengthMicros, 0);
    EXPECT_EQ(instant.events.size(), 2u);
}

TEST(MidiFile, RefusesWhatIsNoMidiFile) {
    const std::pair<QByteArray, const char*> cases[] = {
        {QByteArray(), "not a MIDI file"},
        {QByteArray("MThd\0\0\0\6\0\0\0\1", 12), "not a MIDI file"},
        {QByteArray("RIFF\0\0\0\0WAVEfmt ", 16), "not a MIDI file"},
        {MidiWriter(0, 0).track().note(0, 0, 1, 1).build(), "division"},
        {MidiWriter(0, 0xE700).track().note(0, 0, 1, 1).build(), "division"}, // 25 fps, 0 ticks
        {MidiWriter().build(), "no MIDI tracks"},
    };
    for (const auto& [bytes, words] : cases) {
        const audio::MidiParseResult r = audio::parseMidiFile(bytes);
        EXPECT_FALSE(r.song.has_value()) << words;
        EXPECT_TRUE(r.error.contains(words)) << r.error.toStdString();
    }
}

// A format-0 file of `count` events on tick 0: `first`, then `body` (which may run on the
// first's status) for the rest, each after a delta byte.
QByteArray eventsAtOnce(std::size_t count, const QByteArray& first, const QByteArray& body) {
    QByteArray track;
    track.reserve(qsizetype(count * (body.size() + 1) + 16));
    track.append('\0').append(first);
    for (std::size_t i = 1; i < count; ++i)
        track.append('\0').append(body);
    track.append(QByteArray("\x00\xFF\x2F\x00", 4));
    QByteArray file("MThd\0\0\0\6\0\0\0\1\0\x60MTrk", 18);
    char length[4];
    qToBigEndian(std::uint32_t(track.size()), length);
    return file.append(length, 4).append(track);
}

// A song of three tracks with every kind of item: notes whose gaps grow from none to 25 s
// (pages of packed events, and sparse ones kept whole), sysex bodies and tempo changes, over
// more than a few of the reader's steps of released bytes.
QByteArray mixedSong() {
    MidiWriter w(1, 96);
    w.track();
    for (int i = 0; i < 400; ++i)
        w.tempo(96, std::uint32_t(400000 + i * 1000));
    w.endOfTrack(0);
    w.track();
    // A chord of 30,000 notes, then a sysex that waits (its body unread) while the next track
    // plays its first 40,000 events: the reader lets go of bytes on either side of it.
    for (int i = 0; i < 30'000; ++i)
        w.note(0, 0, 60, 1);
    w.event(100, QByteArray("\xF0\x05\x7E\x7F\x09\x01\xF7", 7));
    for (int i = 0; i < 120'000; ++i) {
        // Half the notes come after a sysex at their tick, which waits for the other
        // tracks' earlier events with its body unread.
        const std::uint32_t gap = i < 119'000 ? std::uint32_t(i % 3) : 3000;
        if (i % 2 == 0)
            w.event(gap, QByteArray("\xF0\x05\x7E\x7F\x09\x01\xF7", 7));
        w.note(i % 2 == 0 ? 0 : gap, i % 16, 40 + i % 50, 1 + i % 127);
    }
    w.endOfTrack(0);
    w.track();
    for (int i = 0; i < 80'000; ++i)
        w.event(i < 40'000 ? 0 : std::uint32_t(i % 5),
                QByteArray("\xB3\x07", 2).append(char(i % 128)));
    w.endOfTrack(0);
    return w.build();
}

TEST(MidiFile, BytesLetGoAsTheReadingGoesGiveTheSameSong) {
    QByteArray bytes = mixedSong();
    const MidiSong plain = parse(bytes);
    ASSERT_EQ(plain.events.size(), 30'001u + 120'000u + 60'000u + 80'000u);

    // Each range handed back lies in the file and is handed back once; it is overwritten at
    // once, so a reader that looked at it again would read nonsense.
    auto* const first = reinterpret_cast<std::uint8_t*>(bytes.data());
    std::vector<bool> released(std::size_t(bytes.size()), false);
    std::size_t releasedBytes = 0;
    audio::MidiParseResult r =
        audio::parseMidiFile(bytes, [&](const std::uint8_t* from, const std::uint8_t* to) {
            ASSERT_LE(first, from);
            ASSERT_LT(from, to);
            ASSERT_LE(to, first + bytes.size());
            for (const std::uint8_t* p = from; p < to; ++p) {
                ASSERT_FALSE(released[std::size_t(p - first)]);
                released[std::size_t(p - first)] = true;
                first[p - first] = 0xFF;
            }
            releasedBytes += std::size_t(to - from);
        });
    ASSERT_TRUE(r.song) << r.error.toStdString();
    EXPECT_GT(releasedBytes, std::size_t(bytes.size()) / 2);

    const MidiSong& song = *r.song;
    ASSERT_EQ(song.events.size(), plain.events.size());
    for (std::size_t i = 0; i < song.events.size(); ++i) {
        const audio::MidiEvent a = song.events[i], b = plain.events[i];
        ASSERT_EQ(std::tuple(std::uint64_t(a.micros), int(a.status), int(a.data1), int(a.data2)),
                  std::tuple(std::uint64_t(b.micros), int(b.status), int(b.data1), int(b.data2)))
            << i;
    }
    EXPECT_EQ(song.sysexData, plain.sysexData);
    EXPECT_EQ(song.lengthMicros, plain.lengthMicros);
}

TEST(MidiEventList, KeepsEveryEventExactlyWhetherPackedOrWhole) {
    // Times from dense (one page in a millisecond) to sparse (a page over hours), and every
    // status and data value.
    std::vector<audio::MidiEvent> given;
    std::uint64_t micros = 0;
    for (std::size_t i = 0; i < 5000; ++i) {
        micros += i < 1000 ? i % 2 : i < 3000 ? 700'001 : 60'000'000;
        audio::MidiEvent ev{};
        ev.micros = micros;
        ev.status = i % 113 == 112 ? 0xF0 : 0x80 + i % 112;
        ev.data1 = ev.status == 0xF0 ? 0 : i % 128;
        ev.data2 = ev.status == 0xF0 ? 0 : (i * 7) % 128;
        given.push_back(ev);
    }
    audio::MidiEventList list;
    list.reserve(100);
    for (const audio::MidiEvent& ev : given)
        list.push_back(ev);
    ASSERT_EQ(list.size(), given.size());
    std::size_t i = 0;
    for (const audio::MidiEvent ev : list) {
        ASSERT_EQ(std::uint64_t(ev.micros), std::uint64_t(given[i].micros)) << i;
        ASSERT_EQ(ev.status, given[i].status) << i;
        ASSERT_EQ(ev.data1, given[i].data1) << i;
        ASSERT_EQ(ev.data2, given[i].data2) << i;
        ++i;
    }
    // Found by halving, as a seek finds its target.
    const auto at = std::partition_point(list.begin(), list.end(), [&](const audio::MidiEvent& ev) {
        return ev.micros < given[4000].micros;
    });
    EXPECT_EQ(at - list.begin(), 4000);
}

TEST(MidiFile, FilesBeyondItsLimitsAreRefusedWithTheLimitNamed) {
    using audio::kMaxMidiEvents;
    // 16.5 million program changes fit in 33 MB, but are more events than are kept.
    const QByteArray many = eventsAtOnce(16'500'000, "\xC0\x05", "\x05");
    ASSERT_LE(many.size(), audio::kMaxMidiFileBytes);
    audio::MidiParseResult r = audio::parseMidiFile(many);
    EXPECT_FALSE(r.song);
    EXPECT_TRUE(r.error.contains("16 million")) << r.error.toStdString();

    r = audio::parseMidiFile(
        eventsAtOnce(1'000'001, "\xFF\x51\x03\x07\xA1\x20", "\xFF\x51\x03\x07\xA1\x20"));
    EXPECT_TRUE(r.error.contains("tempo")) << r.error.toStdString();

    QByteArray tracks = MidiWriter(1).track().note(0, 0, 60, 1).build();
    const QByteArray emptyTrack("MTrk\0\0\0\0", 8);
    for (int i = 0; i < 65535; ++i)
        tracks.append(emptyTrack);
    r = audio::parseMidiFile(tracks);
    EXPECT_TRUE(r.error.contains("65535 tracks")) << r.error.toStdString();

    // Just below the limit, all is kept.
    const MidiSong song = parse(eventsAtOnce(kMaxMidiEvents, "\xC0\x05", "\x05"));
    EXPECT_EQ(song.events.size(), kMaxMidiEvents);
    EXPECT_EQ(song.events.back().status, 0xC0);
}

} // namespace
