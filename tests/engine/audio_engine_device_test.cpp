// The real engine against real files, on the null output: lengths, the transport contract,
// and what damaged or unsuitable files do.
#include "engine/EngineFixture.h"

#include "audio/NullSink.h"

#include <QDir>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <unistd.h>

using testaudio::MidiWriter;

namespace {

class AudioEngineTest : public EngineFixture {
protected:
    AudioEngineDevice device;
};

// ---- Lengths ----------------------------------------------------------------------------

TEST_F(AudioEngineTest, LengthsOfEncodedFilesAreWithin20MsOfTheTruth) {
    struct Case {
        QString name;
        double seconds;
        QStringList codec;
    };
    const Case cases[] = {
        {"tone.wav", 2.5, {}},
        {"cbr.mp3", 3.0, {"-c:a", "libmp3lame", "-b:a", "192k"}},
        {"tone.wma", 3.0, {"-c:a", "wmav2", "-b:a", "128k"}},
        {"tone.flac", 2.0, {"-c:a", "flac"}},
        {"mono48k.mp3", 1.7, {"-c:a", "libmp3lame", "-b:a", "128k", "-ac", "1", "-ar", "48000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QByteArray file = c.codec.isEmpty() ? makeWav(c.name, c.seconds)
                                                  : makeEncoded(c.name, c.seconds, c.codec);
        ASSERT_EQ(device.open(file), QString());
        EXPECT_NEAR(device.length(), c.seconds * 1000, 20);
        EXPECT_EQ(device.position(), 0);
        EXPECT_EQ(device.mode(), DeviceMode::Stopped);
    }
}

TEST_F(AudioEngineTest, MidiLengthFollowsTheTempoMapInEighthsForDotMidOnly) {
    ASSERT_TRUE(writeFile(path("song.mid"), testaudio::tempoChangeSong()));
    ASSERT_TRUE(writeFile(path("song.MIDI"), testaudio::tempoChangeSong()));
    ASSERT_TRUE(writeFile(path(".mid"), testaudio::tempoChangeSong()));
    // A file named just ".mid" is a MIDI file too, as the window counts it.
    for (const char* name : {"song.mid", ".mid"}) {
        ASSERT_EQ(device.open(bytes(name)), QString()) << name;
        EXPECT_EQ(device.length(), 24) << name;
        EXPECT_EQ(device.unitsPerSecond(), 8) << name;
    }
    // Other MIDI extensions play through the same device but count milliseconds, which is
    // what the position display assumes for any extension other than ".mid".
    ASSERT_EQ(device.open(bytes("song.MIDI")), QString());
    EXPECT_EQ(device.length(), 3000);
}

// ---- The transport contract ----------------------------------------------------------------

TEST_F(AudioEngineTest, PositionAdvancesAtTheRealRateAndPauseHoldsIt) {
    ASSERT_EQ(device.open(makeWav("t.wav", 3.0)), QString());
    device.play();
    EXPECT_EQ(device.mode(), DeviceMode::Playing);
    ASSERT_TRUE(waitFor([&] { return device.position() >= 200; }));

    QElapsedTimer clock;
    clock.start();
    const std::int64_t p0 = device.position();
    ASSERT_TRUE(waitFor([&] { return device.position() >= p0 + 800; }));
    const std::int64_t moved = device.position() - p0;
    EXPECT_NEAR(static_cast<double>(moved), static_cast<double>(clock.elapsed()), 60);

    device.pause();
    EXPECT_EQ(device.mode(), DeviceMode::Paused);
    const std::int64_t paused = device.position();
    QTest::qWait(150); // nothing may move meanwhile
    EXPECT_EQ(device.position(), paused);

    device.play();
    EXPECT_EQ(device.mode(), DeviceMode::Playing);
    ASSERT_TRUE(waitFor([&] { return device.position() >= paused + 100; }));
    EXPECT_LT(device.position(), paused + 1000);

    device.stop();
    EXPECT_EQ(device.mode(), DeviceMode::Stopped);
    const std::int64_t stopped = device.position();
    EXPECT_GT(stopped, paused);
    QTest::qWait(100);
    EXPECT_EQ(device.position(), stopped);
    EXPECT_TRUE(device.isOpen());
}

TEST_F(AudioEngineTest, SeeksLandExactlyAndClampOutsideTheTrack) {
    ASSERT_EQ(device.open(makeWav("t.wav", 2.0)), QString());
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {1000, 1000}, {1, 1}, {1999, 1999}, {-50, 0}, {2000, 2000}, {99999, 2000},
    };
    for (auto [target, expected] : cases) {
        device.seek(target);
        EXPECT_EQ(device.position(), expected) << target;
        EXPECT_EQ(device.mode(), DeviceMode::Stopped) << target;
    }
    // A seek while playing stops the track at the target.
    device.seek(500);
    device.play();
    ASSERT_TRUE(waitFor([&] { return device.position() > 600; }));
    device.seek(300);
    EXPECT_EQ(device.mode(), DeviceMode::Stopped);
    EXPECT_EQ(device.position(), 300);
    device.play();
    ASSERT_TRUE(waitFor([&] { return device.position() > 350; }));
    EXPECT_LT(device.position(), 1200);
}

TEST_F(AudioEngineTest, MidiPlaysToItsEndInEighths) {
    ASSERT_TRUE(writeFile(path("song.mid"), testaudio::tempoChangeSong()));
    ASSERT_EQ(device.open(bytes("song.mid")), QString());
    device.seek(20); // 2.5 s
    EXPECT_EQ(device.position(), 20);
    device.play();
    ASSERT_TRUE(waitFor([&] { return device.mode() == DeviceMode::Stopped; }, 3000));
    EXPECT_EQ(device.position(), 24);
}

TEST_F(AudioEngineTest, AnEmptyWavIsATrackOfLengthZero) {
    ASSERT_TRUE(writeFile(path("empty.wav"), testaudio::wavBytes(44100, 2, {})));
    ASSERT_EQ(device.open(bytes("empty.wav")), QString());
    EXPECT_EQ(device.length(), 0);
    EXPECT_EQ(device.position(), 0);
    EXPECT_EQ(device.mode(), DeviceMode::Stopped);
    device.seek(500); // outside 0..Length: taken as the end, no error
    EXPECT_EQ(device.position(), 0);
    device.play(); // at Length: back to the start, then played out at once
    EXPECT_EQ(device.mode(), DeviceMode::Playing);
    EXPECT_TRUE(waitFor([&] { return device.mode() == DeviceMode::Stopped; }, 3000));
    EXPECT_EQ(device.position(), 0);
}

TEST_F(AudioEngineTest, OpenClosesTheTrackBeforeAndCommandsWithoutTrackDoNothing) {
    device.play();
    device.pause();
    device.stop();
    device.seek(10);
    EXPECT_EQ(device.position(), 0);
    EXPECT_EQ(device.mode(), std::nullopt);

    ASSERT_EQ(device.open(makeWav("a.wav", 2.0)), QString());
    device.play();
    ASSERT_TRUE(waitFor([&] { return device.position() > 100; }));
    ASSERT_EQ(device.open(makeWav("b.wav", 1.0)), QString());
    EXPECT_EQ(device.mode(), DeviceMode::Stopped);
    EXPECT_EQ(device.position(), 0);
    EXPECT_EQ(device.length(), 1000);
}

// ---- Bad input ----------------------------------------------------------------------------

TEST_F(AudioEngineTest, UnplayableFilesAreRefusedWithAClearText) {
    ASSERT_TRUE(writeFile(path("empty.mp3"), {}));
    QByteArray noise(64 * 1024, '\0');
    std::srand(7);
    for (char& c : noise)
        c = static_cast<char>(std::rand());
    ASSERT_TRUE(writeFile(path("noise.mp3"), noise));
    ASSERT_TRUE(writeFile(path("header.wav"), testaudio::wavBytes(44100, 2, {}).left(20)));
    ASSERT_TRUE(QDir(path("")).mkdir("folder.mp3"));
    ASSERT_TRUE(writeFile(path("text.mid"), "not a MIDI file at all"));
    ASSERT_TRUE(
        writeFile(path("zero-division.mid"), MidiWriter(0, 0).track().note(0, 0, 60, 90).build()));

    const std::pair<const char*, const char*> cases[] = {
        {"missing.mp3", "does not exist"},
        {"empty.mp3", "empty"},
        {"noise.mp3", "play"},
        {"header.wav", "play"},
        {"folder.mp3", "folder"},
        {"text.mid", "not a MIDI file"},
        {"zero-division.mid", "division"},
    };
    for (auto [name, words] : cases) {
        SCOPED_TRACE(name);
        const QString error = device.open(bytes(name));
        EXPECT_TRUE(error.contains(words)) << error.toStdString();
        EXPECT_TRUE(error.contains(path(name))) << error.toStdString();
        EXPECT_FALSE(device.isOpen());
        EXPECT_EQ(device.mode(), std::nullopt);
    }
}

TEST_F(AudioEngineTest, AFileWithoutReadPermissionIsRefused) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const QByteArray file = makeWav("locked.wav", 0.5);
    ASSERT_TRUE(QFile::setPermissions(path("locked.wav"), QFileDevice::WriteOwner));
    EXPECT_TRUE(device.open(file).contains("permission"));
    EXPECT_FALSE(device.isOpen());
}

// Files that open but hold less than they claim, or odd MIDI data: each plays to a clean end.
TEST_F(AudioEngineTest, DamagedFilesPlayToACleanEnd) {
    const auto tone = testaudio::tone(44100, 2, 1.0);
    // A WAV whose header claims twice the data it holds.
    ASSERT_TRUE(
        writeFile(path("overclaim.wav"), testaudio::wavBytes(44100, 2, tone, tone.size() * 4)));
    // The first 60 % of an MP3.
    const QByteArray mp3 = makeEncoded("whole.mp3", 1.5, {"-c:a", "libmp3lame", "-b:a", "128k"});
    QFile whole(path("whole.mp3"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    ASSERT_TRUE(writeFile(path("cut.mp3"), whole.readAll().left(whole.size() * 6 / 10)));
    // MIDI: a chunk length far past the end of the file; no End of Track; absurd tempos; no notes.
    ASSERT_TRUE(writeFile(
        path("long-chunk.mid"),
        MidiWriter().track().note(0, 0, 60, 90).noteOff(96, 0, 60).endOfTrack(0).build(100000)));
    ASSERT_TRUE(writeFile(path("never-ends.mid"),
                          MidiWriter().track().note(0, 0, 60, 90).noteOff(48, 0, 60).build()));
    ASSERT_TRUE(writeFile(path("tempo-zero.mid"), MidiWriter()
                                                      .track()
                                                      .tempo(0, 0)
                                                      .note(0, 0, 60, 90)
                                                      .noteOff(0x0FFFFFFF, 0, 60)
                                                      .endOfTrack(0)
                                                      .build()));
    ASSERT_TRUE(writeFile(path("tempo-huge.mid"), MidiWriter()
                                                      .track()
                                                      .tempo(0, 0xFFFFFF)
                                                      .note(0, 0, 60, 90)
                                                      .noteOff(0x0FFFFFFF, 0, 60)
                                                      .build()));
    ASSERT_TRUE(writeFile(path("silent.mid"),
                          MidiWriter().track().tempo(0, 500000).endOfTrack(192).build()));

    const char* names[] = {"overclaim.wav",  "cut.mp3",        "long-chunk.mid", "never-ends.mid",
                           "tempo-zero.mid", "tempo-huge.mid", "silent.mid"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ASSERT_EQ(device.open(bytes(name)), QString());
        // Start one second before the declared end (or at once), and it must end in time.
        device.seek(device.length() - device.unitsPerSecond());
        device.play();
        EXPECT_TRUE(waitFor([&] { return device.mode() == DeviceMode::Stopped; }, 4000));
        EXPECT_EQ(device.position(), device.length());
    }
}

TEST_F(AudioEngineTest, AFileCutShortOrRemovedWhilePlayingEndsCleanly) {
    ASSERT_EQ(device.open(makeWav("cut.wav", 4.0)), QString());
    device.play();
    ASSERT_TRUE(waitFor([&] { return device.position() >= 300; }));
    ASSERT_TRUE(QFile::resize(path("cut.wav"), 1000));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(waitFor([&] { return device.mode() == DeviceMode::Stopped; }, 3500));
    EXPECT_LT(clock.elapsed(), 3000); // it did not play the missing seconds
    EXPECT_EQ(device.position(), device.length());

    ASSERT_EQ(device.open(makeWav("gone.wav", 1.0)), QString());
    device.play();
    ASSERT_TRUE(QFile::remove(path("gone.wav")));
    ASSERT_TRUE(waitFor([&] { return device.mode() == DeviceMode::Stopped; }, 3000));
    device.play(); // the open track still has its file
    EXPECT_EQ(device.mode(), DeviceMode::Playing);
}

TEST_F(AudioEngineTest, WithoutASoundFontMidiFilesNameThePackageToInstall) {
    ASSERT_TRUE(writeFile(path("song.mid"), testaudio::tempoChangeSong()));
    ASSERT_TRUE(writeFile(path("broken.sf2"), QByteArray("RIFF\x10\0\0\0sfbkjunkjunk", 20)));

    AudioEngineDevice none(AudioEngineDevice::Options{{path("nothing-here.sf2")}, {}});
    QString error = none.open(bytes("song.mid"));
    EXPECT_TRUE(error.contains("timgm6mb-soundfont")) << error.toStdString();
    EXPECT_FALSE(none.isOpen());

    AudioEngineDevice broken(AudioEngineDevice::Options{{path("broken.sf2")}, {}});
    error = broken.open(bytes("song.mid"));
    EXPECT_TRUE(error.contains("broken.sf2")) << error.toStdString();
    EXPECT_TRUE(error.contains("timgm6mb-soundfont")) << error.toStdString();

    // A broken first candidate does not hide a good one after it.
    AudioEngineDevice fallback(AudioEngineDevice::Options{
        {path("broken.sf2"), "/usr/share/sounds/sf2/default-GM.sf2"}, {}});
    EXPECT_EQ(fallback.open(bytes("song.mid")), QString());
}

// ---- Outputs ----------------------------------------------------------------------------

// The null output, telling which volume it was last given and how many of its kind live.
class WatchedSink : public audio::NullSink {
public:
    explicit WatchedSink(std::atomic<int>& alive) : alive_(alive) { ++alive_; }
    ~WatchedSink() override { --alive_; }
    QString start(const audio::PcmFormat& format, std::optional<std::uint32_t> word) override {
        if (word)
            volume = *word;
        return NullSink::start(format, word);
    }
    bool setVolume(std::uint32_t word) override {
        volume = word;
        return true;
    }
    std::atomic<std::int64_t> volume{-1};

private:
    std::atomic<int>& alive_;
};

// A volume set while the first output is being made (the sound server takes a moment) reaches
// that output, which was made with the volume of before.
TEST_F(AudioEngineTest, AVolumeSetWhileTheOutputIsMadeReachesIt) {
    std::atomic<int> alive{0};
    std::mutex m;
    std::condition_variable cv;
    bool making = false, release = false;
    WatchedSink* made = nullptr;
    AudioEngineDevice slow(AudioEngineDevice::Options{
        {}, [&](const audio::PcmFormat& format, std::optional<std::uint32_t> volume) {
            std::unique_lock lock(m);
            making = true;
            cv.notify_all();
            cv.wait(lock, [&] { return release; });
            auto sink = std::make_unique<WatchedSink>(alive);
            sink->start(format, volume);
            made = sink.get();
            return sink;
        }});
    slow.setWaveVolume(0x1000'1000);
    ASSERT_EQ(slow.open(makeWav("t.wav", 2.0)), QString());
    slow.play();
    {
        std::unique_lock lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return making; }));
    }
    EXPECT_TRUE(slow.setWaveVolume(0x2000'2000)); // kept for the output to come
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    ASSERT_TRUE(waitFor([&] { return slow.position() > 0; }));
    std::lock_guard lock(m);
    EXPECT_EQ(made->volume, 0x2000'2000);
}

// The output kept for the next track is closed once nothing has played for a while: after a
// track played to its end, after a stop, and after an open that failed.
TEST_F(AudioEngineTest, AnOutputLeftIdleIsClosed) {
    std::atomic<int> alive{0};
    AudioEngineDevice idle(AudioEngineDevice::Options{
        {},
        [&](const audio::PcmFormat& format, std::optional<std::uint32_t> volume) {
            auto sink = std::make_unique<WatchedSink>(alive);
            sink->start(format, volume);
            return sink;
        },
        200});
    const QByteArray wav = makeWav("t.wav", 0.3);
    const std::function<void()> ways[] = {
        [&] { ASSERT_TRUE(waitFor([&] { return idle.mode() == DeviceMode::Stopped; })); },
        [&] { idle.stop(); },
        [&] { EXPECT_NE(idle.open(bytes("missing.wav")), QString()); },
    };
    for (const auto& way : ways) {
        ASSERT_EQ(idle.open(wav), QString());
        idle.play();
        ASSERT_TRUE(waitFor([&] { return alive == 1 && idle.position() > 0; }));
        way();
        EXPECT_TRUE(waitFor([&] { return alive == 0; }));
    }
    // Played again, the track gets a new output.
    ASSERT_EQ(idle.open(wav), QString());
    idle.play();
    EXPECT_TRUE(waitFor([&] { return alive == 1; }));
}

// ---- Modules ----------------------------------------------------------------------------

// An installation where FFmpeg's module is broken and the MIDI module missing: their files are
// refused with the module named where it was looked for, nothing of theirs reaches an output or
// leaves a thread, and a WAV plays as ever. The engine is a copy of the built module in a folder of
// its own, since it looks for the others beside itself.
TEST_F(AudioEngineTest, AModuleThatCannotLoadRefusesItsFilesAndTheOthersPlay) {
    const QString modules = path("lib");
    ASSERT_TRUE(QDir().mkpath(modules));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TOVIX_AUDIO_MODULE), modules + "/libtovix_audio.so"));
    ASSERT_TRUE(writeFile(modules + "/libtovix_ffmpeg.so", "not a library"));
    std::atomic<int> alive{0}, made{0};
    AudioEngineDevice::Options options;
    options.sinks = [&](const audio::PcmFormat& format, std::optional<std::uint32_t> volume) {
        ++made;
        auto sink = std::make_unique<WatchedSink>(alive);
        sink->start(format, volume);
        return sink;
    };
    options.module = modules + "/libtovix_audio.so";
    AudioEngineDevice partial(options);

    const QByteArray wma = makeEncoded("tone.wma", 1.0, {"-c:a", "wmav2", "-b:a", "128k"});
    ASSERT_TRUE(writeFile(path("song.mid"), testaudio::tempoChangeSong()));
    const QByteArray wav = makeWav("tone.wav", 1.0);
    const std::pair<const char*, const char*> refused[] = {
        {"tone.wma", "libtovix_ffmpeg.so"},
        {"song.mid", "libtovix_midi.so"},
    };
    for (int round = 0; round < 2; ++round) { // the second time, after a track has played
        const int outputs = made;
        for (auto [name, module] : refused) {
            SCOPED_TRACE(name);
            const QString error = partial.open(bytes(name));
            EXPECT_TRUE(error.contains(path(name)) &&
                        error.contains(modules + QLatin1Char('/') + QLatin1String(module)))
                << error.toStdString();
            EXPECT_FALSE(partial.isOpen());
            partial.play();
            EXPECT_EQ(partial.mode(), std::nullopt);
            EXPECT_TRUE(waitFor([] { return playbackThreads() == 0; }));
        }
        EXPECT_EQ(made, outputs);
        ASSERT_EQ(partial.open(wav), QString());
        partial.play();
        EXPECT_TRUE(waitFor([&] { return partial.position() > 0 && alive == 1; }));
        EXPECT_EQ(playbackThreads(), 1);
    }
    partial.close();
    EXPECT_TRUE(waitFor([] { return playbackThreads() == 0; }));
}

} // namespace
