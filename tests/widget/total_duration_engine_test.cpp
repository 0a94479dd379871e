// "Insert Total Duration" on the real audio engine, over files the test makes: the lengths
// the engine reports for WAV, MP3 and MIDI add up in the countdown's fields.
#include "audio/AudioEngineDevice.h"
#include "engine/AudioTestFiles.h"
#include "main_window/Unit1.h"
#include "playback/TMediaPlayer.h"
#include "playlist/TListView.h"
#include "shutdown/Countdown.h"
#include "support/NoSoundServer.h"
#include "support/TestPlatform.h"
#include "support/TrackRow.h"
#include "widgets/TSpinEdit.h"

#include <QAction>
#include <QDir>
#include <gtest/gtest.h>

namespace {

class TotalDurationOnTheEngine : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Measuring plays nothing anyway.
        UseNoSoundServer();
    }
    void SetUp() override {
        tp.platform.media = &engine;
        form = std::make_unique<TForm1>(tp.platform);
    }

    QByteArray addRow(const QString& name) {
        const QByteArray path = QFile::encodeName(tp.path(name));
        form->ListView1->Append(TrackRow(QFile::encodeName(name), path));
        return path;
    }
    // A mono tone of `seconds` as a WAV, and encoded from it when `name` is not a WAV.
    void makeTone(const QString& name, double seconds) {
        const QString wav = name.endsWith(".wav") ? name : name + ".wav";
        ASSERT_TRUE(writeFile(tp.path(wav),
                              testaudio::wavBytes(8000, 1, testaudio::tone(8000, 1, seconds))));
        if (wav != name) {
            ASSERT_TRUE(testaudio::encode(tp.path(wav), tp.path(name),
                                          {"-c:a", "libmp3lame", "-b:a", "32k"}));
        }
    }
    // One note held for `seconds` (96 ticks a quarter at the default 120 beats a minute).
    void makeMidi(const QString& name, double seconds) {
        testaudio::MidiWriter midi;
        midi.track().note(0, 0, 60, 100).noteOff(std::uint32_t(seconds * 192), 0, 60).endOfTrack(0);
        ASSERT_TRUE(writeFile(tp.path(name), midi.build()));
    }
    countdown::Fields shown() const {
        return {form->SpinEdit1->Value(), form->SpinEdit2->Value(), form->SpinEdit3->Value()};
    }

    TestPlatform tp;
    AudioEngineDevice engine;
    std::unique_ptr<TForm1> form;
};

TEST_F(TotalDurationOnTheEngine, AddsWavMp3AndMidiLengths) {
    // Lengths chosen half a second clear of whole seconds, so encoder padding or a synthesizer's
    // release cannot move the whole seconds shown.
    makeTone("a.wav", 90.0);
    makeTone("b.mp3", 150.5);
    makeMidi("c.MID", 10.5); // 84 eighths: 10 whole seconds
    addRow("a.wav");
    addRow("b.mp3");
    addRow("c.MID");
    form->InsertTotalDuration1->trigger();
    EXPECT_TRUE(tp.dialogs.shown.isEmpty()) << tp.dialogs.messages().join('|').toStdString();
    EXPECT_EQ(shown(), (countdown::Fields{0, 4, 10}));
    EXPECT_FALSE(engine.isOpen());
}

TEST_F(TotalDurationOnTheEngine, AFileTheEngineCannotOpenEndsInTheErrorBox) {
    makeTone("a.wav", 5.0);
    addRow("a.wav");
    ASSERT_TRUE(writeFile(tp.path("broken.mp3"), QByteArray(4096, 'x')));
    addRow("broken.mp3");
    form->SpinEdit3->SetValue(7);
    form->InsertTotalDuration1->trigger();
    ASSERT_EQ(tp.dialogs.errors().size(), 1);
    EXPECT_FALSE(tp.dialogs.errors().first().isEmpty());
    EXPECT_EQ(shown(), (countdown::Fields{0, 0, 0}));
    EXPECT_FALSE(engine.isOpen());
}

} // namespace
