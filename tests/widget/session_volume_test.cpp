// Session restore, start-up arguments, Reset, and the volume slider with the mixer command.
#include "main_window/Unit1.h"
#include "notices/Balloon.h"
#include "playlist/TListView.h"
#include "support/ShowAndActivate.h"
#include "support/TestPlatform.h"
#include "support/TrackRow.h"
#include "support/WriteFile.h"
#include "widgets/TTrackBar.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A window started the way the program starts it: created, shown, activated once.
std::unique_ptr<TForm1> start(TestPlatform& tp, QList<QByteArray> arguments = {}) {
    auto form = std::make_unique<TForm1>(tp.platform, std::move(arguments));
    EXPECT_TRUE(ShowAndActivate(*form));
    return form;
}

TEST(Session, TheListComesBackAtTheNextStartWithItsColours) {
    TestPlatform tp;
    {
        auto form = start(tp);
        EXPECT_EQ(form->ListView1->Count(), 0);
        form->ListView1->Append(TrackRow("/music/a.mp3"));
        form->ListView1->Append(TrackRow("/music/b.wav"));
        form->ListView1->SetColor(0x00112233);
        form->close();
    }
    EXPECT_TRUE(QFile::exists(tp.path("Tovix.ini")));
    EXPECT_TRUE(QFile::exists(tp.path("loadlast.tvx")));

    auto again = start(tp);
    ASSERT_EQ(again->ListView1->Count(), 2);
    EXPECT_EQ(again->ListView1->Row(1).path(), QByteArray("/music/b.wav"));
    EXPECT_EQ(again->ListView1->Color(), 0x00112233);
}

TEST(Session, WithRestoreOffTheFileIsWrittenButNotRead) {
    TestPlatform tp;
    {
        auto form = start(tp);
        form->ListView1->Append(TrackRow("/music/a.mp3"));
        form->LoadLastSessionatstart1->trigger();
        EXPECT_FALSE(form->LoadLastSessionatstart1->isChecked());
        form->close();
    }
    EXPECT_TRUE(QFile::exists(tp.path("loadlast.tvx")));
    auto again = start(tp);
    EXPECT_FALSE(again->LoadLastSessionatstart1->isChecked());
    EXPECT_EQ(again->ListView1->Count(), 0);
}

TEST(Session, AnUnreadableSessionFileIsSkippedQuietly) {
    TestPlatform tp;
    ASSERT_TRUE(writeFile(tp.path("loadlast.tvx"), "not a playlist at all"));
    auto form = start(tp);
    EXPECT_EQ(form->ListView1->Count(), 0);
    EXPECT_TRUE(tp.dialogs.shown.isEmpty());
    EXPECT_TRUE(tp.clock.sleeps.contains(2));
}

TEST(Session, ArgumentsPlayAndThenTheSessionReplacesTheRows) {
    TestPlatform tp;
    {
        auto form = start(tp);
        form->ListView1->Append(TrackRow("/music/old1.mp3"));
        form->ListView1->Append(TrackRow("/music/old2.mp3"));
        form->close();
    }
    const QString track = tp.path("new.mp3");
    ASSERT_TRUE(writeFile(track, "x"));
    tp.media.tracks[QFile::encodeName(track)] = {60000, {}};
    auto form = start(tp, {QFile::encodeName(track)});
    EXPECT_EQ(tp.media.currentPath(), QFile::encodeName(track));
    EXPECT_EQ(tp.media.mode(), DeviceMode::Playing);
    ASSERT_EQ(form->ListView1->Count(), 2);
    EXPECT_EQ(form->ListView1->Row(0).path(), QByteArray("/music/old1.mp3"));
}

// A start-up argument that cannot be played is told in the error box, and the last session
// is restored all the same, so that the next close does not save that one row over it.
TEST(Session, AnUnplayableArgumentIsToldAndTheSessionStillComesBack) {
    TestPlatform tp;
    {
        auto form = start(tp);
        form->ListView1->Append(TrackRow("/music/old1.mp3"));
        form->ListView1->Append(TrackRow("/music/old2.mp3"));
        form->close();
    }
    const QString track = tp.path("broken.mp3");
    ASSERT_TRUE(writeFile(track, "x"));
    tp.media.tracks[QFile::encodeName(track)] = {0, QStringLiteral("The file cannot be played")};
    auto form = start(tp, {QFile::encodeName(track)});
    EXPECT_EQ(tp.dialogs.errors(), QStringList{QStringLiteral("The file cannot be played.")});
    ASSERT_EQ(form->ListView1->Count(), 2);
    EXPECT_EQ(form->ListView1->Row(0).path(), QByteArray("/music/old1.mp3"));
    form->close();
    auto again = start(tp);
    EXPECT_EQ(again->ListView1->Count(), 2);
}

TEST(Session, ResetRestoresDefaultsDeletesBothFilesAndRestartsWithoutClosing) {
    TestPlatform tp;
    auto form = start(tp);
    form->close();
    ASSERT_TRUE(QFile::exists(tp.path("Tovix.ini")));
    auto second = start(tp);
    second->ListView1->SetColor(0x000000FF);
    second->ListView1->SetFontColor(0x0000FF00);
    second->TrackBar2->SetPosition(12);
    second->LoadLastSessionatstart1->setChecked(false);
    second->Reset1->trigger();
    EXPECT_EQ(second->ListView1->Color(), colours::clMoneyGreen);
    EXPECT_EQ(second->ListView1->FontColor(), colours::clWindowText);
    EXPECT_EQ(second->TrackBar2->Position(), 3);
    EXPECT_EQ(tp.media.waveVolume, VolumeWord(3));
    EXPECT_TRUE(second->LoadLastSessionatstart1->isChecked());
    EXPECT_FALSE(QFile::exists(tp.path("Tovix.ini")));
    EXPECT_FALSE(QFile::exists(tp.path("loadlast.tvx")));
    ASSERT_EQ(tp.launcher.calls.size(), 1);
    EXPECT_EQ(tp.launcher.calls[0].program, tp.platform.executablePath);
    EXPECT_TRUE(tp.launcher.calls[0].arguments.isEmpty());
    // The instance ends without its close handler: closing it now writes nothing.
    second->close();
    EXPECT_FALSE(QFile::exists(tp.path("Tovix.ini")));
    EXPECT_FALSE(QFile::exists(tp.path("loadlast.tvx")));
}

TEST(Volume, StepsGiveTheWordInBothHalves) {
    const std::pair<int, std::uint32_t> cases[] = {
        {0, 0x00000000u}, {1, 0x0CCB0CCBu}, {3, 0x26612661u}, {20, 0xFFDCFFDCu}};
    for (const auto& [step, word] : cases) {
        EXPECT_EQ(VolumeWord(step), word) << step;
    }
}

TEST(Volume, TheSliderDrivesTheWaveVolumeAndItsSelection) {
    TestPlatform tp;
    auto form = start(tp); // no settings file: the default step 3
    EXPECT_EQ(form->TrackBar2->Position(), 3);
    EXPECT_EQ(form->Volume, 3);
    EXPECT_EQ(tp.media.waveVolume, VolumeWord(3));
    form->TrackBar2->SetPosition(20);
    EXPECT_EQ(tp.media.waveVolume, 0xFFDCFFDCu);
    EXPECT_EQ(form->TrackBar2->SelEnd(), 20);
    EXPECT_EQ(form->Volume, 20);
    const int calls = tp.media.volumeCalls;
    form->VolUp1->trigger();
    EXPECT_EQ(form->TrackBar2->Position(), 20);
    EXPECT_EQ(tp.media.volumeCalls, calls);
    form->TrackBar2->SetPosition(0);
    form->VolDown1->trigger();
    EXPECT_EQ(form->TrackBar2->Position(), 0);
    form->VolUp1->trigger();
    EXPECT_EQ(form->TrackBar2->Position(), 1);
    EXPECT_EQ(tp.media.waveVolume, VolumeWord(1));
    // A device without a volume control changes nothing of what the slider shows.
    tp.media.volumeWorks = false;
    form->TrackBar2->SetPosition(5);
    EXPECT_EQ(form->Volume, 5);
    EXPECT_EQ(form->TrackBar2->SelEnd(), 5);
}

// The desktop's mixer moves the slider to the nearest step, without the volume being set back
// (the mixer keeps its exact value), and what is saved at close is the step last heard.
TEST(Volume, TheMixersVolumeMovesTheSliderAndIsSavedNotSetBack) {
    TestPlatform tp;
    {
        auto form = start(tp); // step 3
        const int calls = tp.media.volumeCalls;
        struct Case {
            std::uint32_t word; // what the mixer set, as the device tells it
            int step;
            double level; // the louder side, exactly
        };
        const Case cases[] = {
            {0x06E906E9u, 1, 1769 / 65535.0},     // the mixer at 30 %: 0.027 of full scale
            {0x9000'4000u, 11, 0x9000 / 65535.0}, // left and right apart: the louder one
            {0x0000'0000u, 0, 0.0},
            {0xFFFF'FFFFu, 20, 1.0},
            {0x2700'2700u, 3, 0x2700 / 65535.0}, // 0.152: the slider's step 3 again
        };
        for (const Case& c : cases) {
            tp.media.tell({OutputEvent::Kind::Volume, c.word});
            ASSERT_TRUE(QTest::qWaitFor([&] { return form->VolumeLevel == c.level; }, 2000))
                << std::hex << c.word;
            EXPECT_EQ(form->TrackBar2->Position(), c.step) << std::hex << c.word;
            EXPECT_EQ(form->TrackBar2->SelEnd(), c.step);
            EXPECT_EQ(form->Volume, c.step);
            EXPECT_EQ(tp.media.waveVolume, c.word); // not overwritten with the step's word
        }
        EXPECT_EQ(tp.media.volumeCalls, calls);
        tp.media.tell({OutputEvent::Kind::Volume, 0x06E906E9u});
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->Volume == 1; }, 2000));

        // The user's own move sets the volume as before.
        form->VolUp1->trigger();
        EXPECT_EQ(tp.media.waveVolume, VolumeWord(2));
        EXPECT_DOUBLE_EQ(form->VolumeLevel, 0.1);
        tp.media.tell({OutputEvent::Kind::Volume, 0x06E906E9u});
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->Volume == 1; }, 2000));
        form->close();
    }
    QFile ini(tp.path("Tovix.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("Volume=1\r\n"));
}

// No sound server: one notice at the volume slider, however often the device tells it.
TEST(Volume, NoSoundOutputIsToldInANotice) {
    TestPlatform tp;
    auto form = start(tp);
    const auto notices = [] {
        QStringList texts;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* notice = qobject_cast<TBalloon*>(w); notice != nullptr && notice->isVisible())
                texts.append(notice->TextLabel->text());
        }
        return texts;
    };
    tp.media.tell({OutputEvent::Kind::Lost, 0});
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices().size() == 1; }, 2000));
    EXPECT_TRUE(notices()[0].startsWith("No sound output")) << notices()[0].toStdString();
    tp.media.tell({OutputEvent::Kind::Back, 0}); // the sound says it is back: no notice
    bool handled = false;
    QTimer::singleShot(0, [&] { handled = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return handled; }, 2000));
    EXPECT_EQ(notices().size(), 1);
}

TEST(Volume, StoredStepsAtStart) {
    struct Case {
        QByteArray stored;
        int position;
        int handlerCalls;
    };
    // A stored 0 moves nothing, yet it is applied: on this platform a new stream would
    // otherwise play at full volume.
    const Case cases[] = {{"0", 0, 1}, {"25", 20, 1}, {"7", 7, 1}};
    for (const Case& c : cases) {
        TestPlatform tp;
        ASSERT_TRUE(writeFile(tp.path("Tovix.ini"), "[Option]\r\nVolume=" + c.stored + "\r\n"));
        TForm1 form(tp.platform);
        EXPECT_EQ(form.TrackBar2->Position(), c.position) << c.stored.constData();
        EXPECT_EQ(form.Volume, c.position);
        EXPECT_EQ(tp.media.volumeCalls, c.handlerCalls);
        EXPECT_EQ(tp.media.waveVolume, VolumeWord(c.position));
    }
}

TEST(Volume, TheMixerIsTheFirstInstalledOneStartedDirectly) {
    struct Case {
        QMap<QString, QString> installed;
        QString program;
        QStringList arguments;
    };
    const Case cases[] = {
        {{}, {}, {}},
        {{{"gnome-control-center", "/usr/bin/gnome-control-center"},
          {"pavucontrol", "/usr/bin/pavucontrol"}},
         "/usr/bin/pavucontrol",
         {}},
        {{{"gnome-control-center", "/usr/bin/gnome-control-center"}},
         "/usr/bin/gnome-control-center",
         {"sound"}},
    };
    for (const Case& c : cases) {
        TestPlatform tp;
        TForm1 form(tp.platform);
        tp.launcher.installed = c.installed;
        form.OpenVolumeMixer1->trigger();
        if (c.program.isEmpty()) {
            EXPECT_TRUE(tp.launcher.calls.isEmpty());
            EXPECT_TRUE(tp.dialogs.shown.isEmpty());
            continue;
        }
        ASSERT_EQ(tp.launcher.calls.size(), 1);
        EXPECT_EQ(tp.launcher.calls[0].program, c.program);
        EXPECT_EQ(tp.launcher.calls[0].arguments, c.arguments);
    }
}

} // namespace
