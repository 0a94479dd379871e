#pragma once
// The main window with a playlist of scripted tracks, for the transport, play-mode and tick
// tests: the files exist in a temporary folder, the fake media device knows their lengths.
#include "framework/PictureButton.h"
#include "framework/SkinPictures.h"
#include "main_window/Unit1.h"
#include "playlist/TListView.h"
#include "support/TestPlatform.h"
#include "support/TrackRow.h"
#include "widgets/StatusBar.h"
#include "widgets/TSpeedButton.h"
#include "widgets/TYTrackBar.h"

#include <QFile>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A fake clock that can act while a handler "sleeps" (the scans sleep before every pass).
class HookedClock : public FakeClock {
public:
    std::function<void()> onSleep;
    void sleepMs(int ms) override {
        FakeClock::sleepMs(ms);
        if (onSleep) {
            onSleep();
        }
    }
};

class PlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        tp.platform.clock = &clock;
        form = std::make_unique<TForm1>(tp.platform);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        tp.dialogs.shown.clear();
        // The tests deliver every tick themselves (tick()); a real one must not fall due in
        // the middle of a slow test run.
        f().Timer1->setInterval(24 * 3600 * 1000);
    }

    TForm1& f() { return *form; }

    // Adds a row for a file that exists (unless `exists` is false) with `length` device units.
    QByteArray addTrack(const QString& name, std::int64_t length = 100'000, bool exists = true) {
        const QByteArray path = QFile::encodeName(tp.path(name));
        if (exists) {
            QFile file(tp.path(name));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        tp.media.tracks[path] = {length, {}};
        f().ListView1->Append(TrackRow(QFile::encodeName(name), path));
        return path;
    }
    void addTracks(int count) {
        for (int i = 0; i < count; ++i) {
            addTrack(QStringLiteral("t%1.mp3").arg(i));
        }
    }
    QByteArray pathOf(int row) { return f().ListView1->Row(row).path(); }

    void select(int row) {
        f().ListView1->clearSelection();
        f().ListView1->SetSelected(row, true);
    }
    // The random generator's next answers.
    void setPicks(std::initializer_list<int> picks) {
        clock.picks.clear();
        for (const int p : picks) {
            clock.picks.enqueue(p);
        }
    }
    void setMode(const char* caption) { f().BtnMode->setText(QString::fromLatin1(caption)); }

    // A left click on a picture: press, click, release.
    void click(PictureButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void key(Qt::Key k) { QTest::keyClick(f().ListView1, k); }
    // One tick, as Timer1 delivers it.
    void tick() { QMetaObject::invokeMethod(f().Timer1, "timeout"); }
    // Posts a release of `button`, to be handled by the next pump.
    void postRelease(QWidget* widget) {
        const QPointF p = QRectF(widget->rect()).center();
        QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, p,
                                                            widget->mapToGlobal(p), Qt::LeftButton,
                                                            Qt::NoButton, Qt::NoModifier));
    }

    // Which skin picture a button shows.
    static QString shows(const PictureButton* button) {
        static const char* const names[] = {"play1", "play2", "pause1", "pause2", "stop1",
                                            "stop2", "rew1",  "rew2",   "FF1",    "FF2",
                                            "prev1", "prev2", "next1",  "next2"};
        const QImage image = button->Picture().toImage();
        for (const char* name : names) {
            if (LoadSkinPicture(QString::fromLatin1(name)).toImage() == image) {
                return QString::fromLatin1(name);
            }
        }
        return QStringLiteral("?");
    }
    QStringList panels() {
        return {f().StatusBar1->PanelText(0), f().StatusBar1->PanelText(1),
                f().StatusBar1->PanelText(2)};
    }
    int seeks() const { return int(tp.media.commands.filter(QStringLiteral("seek")).size()); }
    std::optional<DeviceMode> mode() const { return tp.media.mode(); }

    TestPlatform tp;
    HookedClock clock;
    std::unique_ptr<TForm1> form;
};
