// The window playing generated tones through the real audio engine, with its own real tick:
// the list plays through in Normal mode, Loop mode starts row 0 after the last, and the
// status bar and the seek bar show the true length. No sound server is reached (the engine
// falls back to its clock-driven null output).
#include "audio/AudioEngineDevice.h"
#include "engine/AudioTestFiles.h"
#include "framework/PictureButton.h"
#include "main_window/Unit1.h"
#include "playlist/TListView.h"
#include "support/NoSoundServer.h"
#include "support/TestPlatform.h"
#include "support/TrackRow.h"
#include "widgets/StatusBar.h"
#include "widgets/TSpeedButton.h"
#include "widgets/TYTrackBar.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

class PlaybackEngine : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UseNoSoundServer(); }

    void SetUp() override {
        tp.platform.media = &engine;
        form = std::make_unique<TForm1>(tp.platform);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QObject::connect(form.get(), &QWidget::windowTitleChanged, form.get(),
                         [this](const QString& title) { titles.append(title); });
    }
    void TearDown() override {
        form.reset();
        engine.close();
    }

    // A row for a stereo tone of `seconds`, as a WAV file.
    void addTone(const QString& name, double seconds) {
        const QString path = tp.path(name);
        ASSERT_TRUE(
            writeFile(path, testaudio::wavBytes(44100, 2, testaudio::tone(44100, 2, seconds))));
        form->ListView1->Append(TrackRow(QFile::encodeName(name), QFile::encodeName(path)));
    }

    TestPlatform tp;
    AudioEngineDevice engine;
    std::unique_ptr<TForm1> form;
    QStringList titles;
};

TEST_F(PlaybackEngine, NormalModePlaysTheListOnceAndShowsTheTrueLength) {
    addTone(QStringLiteral("one.wav"), 2.5);
    addTone(QStringLiteral("two.wav"), 0.6);
    addTone(QStringLiteral("three.wav"), 0.6);
    QTest::mouseClick(form->ImPlay, Qt::LeftButton);

    EXPECT_EQ(form->TrackBar1->Max(), 2500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->StatusBar1->PanelText(0).isEmpty(); }, 5000));
    EXPECT_EQ(form->StatusBar1->PanelText(0), QStringLiteral("Length: 00:00:02"));
    EXPECT_TRUE(form->StatusBar1->PanelText(1).startsWith(QStringLiteral("Curr: 00:00:0")));

    ASSERT_TRUE(
        QTest::qWaitFor([&] { return titles.contains(QStringLiteral("Tovix v1.0")); }, 20000))
        << titles.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(titles, QStringList({QStringLiteral("one.wav"), QStringLiteral("two.wav"),
                                   QStringLiteral("three.wav"), QStringLiteral("Tovix v1.0")}));
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_EQ(form->StatusBar1->PanelText(0), QString());
    EXPECT_EQ(form->CurrentIndex, 2);
}

TEST_F(PlaybackEngine, LoopModeStartsRowZeroAfterTheLast) {
    addTone(QStringLiteral("one.wav"), 0.6);
    addTone(QStringLiteral("two.wav"), 0.6);
    form->BtnMode->setText(QStringLiteral("L"));
    form->ListView1->SetSelected(1, true);
    QTest::mouseClick(form->ImPlay, Qt::LeftButton);

    ASSERT_TRUE(QTest::qWaitFor([&] { return titles.size() >= 3; }, 20000))
        << titles.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(titles.mid(0, 3), QStringList({QStringLiteral("two.wav"), QStringLiteral("one.wav"),
                                             QStringLiteral("two.wav")}));
    EXPECT_TRUE(form->Timer1->isActive());
}

} // namespace
