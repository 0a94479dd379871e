// The shutdown countdown on a controllable clock: Enable, Disable, the tick, the power-off
// request (always the fake power control: nothing here can power the machine off).
#include "main_window/Unit1.h"
#include "notices/Balloon.h"
#include "platform/SystemClock.h"
#include "shutdown/Countdown.h"
#include "support/ShowAndActivate.h"
#include "support/TestPlatform.h"
#include "widgets/TShape.h"
#include "widgets/TSpeedButton.h"
#include "widgets/TSpinEdit.h"

#include <QFile>
#include <QGroupBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Records, at the moment of the request, whether the settings file was already written.
class OrderCheckingPower : public FakePowerControl {
public:
    // This is the path of the settings file the form writes, set in SetUp before the form exists.
    QString settingsPath;
    // This is true when the file existed at the power-off request; since no test writes it, only
    // the form can have created it.
    bool settingsWrittenFirst = false;
    // It records the order, then hands the request to the fake's own handling, which the tests
    // read through powerOffCalls and answer.
    void requestPowerOff(std::function<void(bool accepted)> done) override {
        settingsWrittenFirst = QFile::exists(settingsPath);
        FakePowerControl::requestPowerOff(std::move(done));
    }
};

class ShutdownCountdown : public ::testing::Test {
protected:
    // The power control has to be in the platform before the form is built, since the form
    // receives the platform at construction. Showing and activating the form lets the focus checks
    // and key clicks work.
    void SetUp() override {
        power.settingsPath = tp.path(QStringLiteral("Tovix.ini"));
        tp.platform.power = &power;
        form = std::make_unique<TForm1>(tp.platform);
        ASSERT_TRUE(ShowAndActivate(*form));
    }

    // SetValue clamps to each field's range, so values beyond it are entered with typeInto
    // instead.
    void setFields(int h, int m, int s) {
        form->SpinEdit1->SetValue(h);
        form->SpinEdit2->SetValue(m);
        form->SpinEdit3->SetValue(s);
    }
    // Types a text into a field, as the user can (beyond the field's limits).
    void typeInto(TSpinEdit* field, const QString& text) {
        // selectAll makes the typed text replace the old text, and the assertion checks that the
        // field reads the typed number before the focus leaves and clamps it.
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        ASSERT_EQ(field->Value(), text.toInt());
    }
    countdown::Fields shown() const {
        return {form->SpinEdit1->Value(), form->SpinEdit2->Value(), form->SpinEdit3->Value()};
    }
    bool fieldsReadOnly() const {
        return form->SpinEdit1->ReadOnly() && form->SpinEdit2->ReadOnly() &&
               form->SpinEdit3->ReadOnly();
    }
    bool fieldsEditable() const {
        return !form->SpinEdit1->ReadOnly() && !form->SpinEdit2->ReadOnly() &&
               !form->SpinEdit3->ReadOnly();
    }
    // Enable and Disable are clicked as the user would click them, on SpeedButton1 and
    // SpeedButton2.
    void enable() { QTest::mouseClick(form->SpeedButton1, Qt::LeftButton); }
    void disable() { QTest::mouseClick(form->SpeedButton2, Qt::LeftButton); }
    // One tick, `ms` after the previous moment.
    void tickAfter(std::int64_t ms) {
        // The fake clock moves first and the tick handler is called directly, so no test waits on
        // Timer2.
        tp.clock.advance(ms);
        form->Timer2Timer();
    }

    TestPlatform tp;
    OrderCheckingPower power;
    std::unique_ptr<TForm1> form;
};

TEST_F(ShutdownCountdown, FiveSecondsCountDownByWholeSecondsAndFire) {
    setFields(0, 0, 5);
    enable();
    EXPECT_TRUE(form->Timer2->isActive());
    EXPECT_TRUE(form->Shape1->isVisible());
    EXPECT_TRUE(fieldsReadOnly());
    // Arming moves the focus off the now read-only fields to GroupBox1.
    EXPECT_TRUE(form->GroupBox1->hasFocus());

    // The first tick comes a little over a second after arming: 3.99 s left shows 0:00:03.
    tickAfter(1010);
    EXPECT_EQ(shown(), (countdown::Fields{0, 0, 3}));
    // Each later second drops the display by one: 2990 ms shows 2 and 1990 ms shows 1, with no
    // request yet.
    tickAfter(1000);
    EXPECT_EQ(shown(), (countdown::Fields{0, 0, 2}));
    tickAfter(1000);
    EXPECT_EQ(shown(), (countdown::Fields{0, 0, 1}));
    EXPECT_EQ(power.powerOffCalls, 0);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tovix v1.01"));

    tickAfter(1000); // 0.99 s left: shows 0:00:00 and fires
    EXPECT_EQ(shown(), (countdown::Fields{0, 0, 0}));
    // Firing stops Timer2 and sets the title, but leaves the indicator and the read-only fields as
    // they were until Disable.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Time up"));
    EXPECT_FALSE(form->Timer2->isActive());
    EXPECT_TRUE(form->Shape1->isVisible());
    EXPECT_TRUE(fieldsReadOnly());
    EXPECT_EQ(power.powerOffCalls, 1);
    // The settings were already written when power-off was requested.
    EXPECT_TRUE(power.settingsWrittenFirst);
}

TEST_F(ShutdownCountdown, TheTimerItselfDrivesTheTick) {
    setFields(0, 0, 1);
    enable();
    // With the fake clock already at the end, the next timeout of the running Timer2 is enough to
    // fire, and the wait allows it up to 5 s.
    tp.clock.advance(1000);
    QTRY_COMPARE_WITH_TIMEOUT(power.powerOffCalls, 1, 5000);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Time up"));
}

// On the real clock and timer: the ticks never come before a whole second from arming has
// passed, so 0:00:02 armed reaches 0:00:00 (less than a second left) at the first tick, and
// 0:00:05 would at the fourth.
TEST_F(ShutdownCountdown, OnTheRealClockTheFirstTickOfTwoSecondsFires) {
    SystemClock realClock;
    // The form takes its clock at construction, so it is built again over the real one.
    tp.platform.clock = &realClock;
    form = std::make_unique<TForm1>(tp.platform);
    ASSERT_TRUE(ShowAndActivate(*form));
    QList<countdown::Fields> ticks;
    // This slot is connected after the form's own handler, so on each timeout it runs after that
    // handler and records what the tick left in the fields. A single entry shows that the first
    // tick fired and stopped the timer.
    QObject::connect(form->Timer2, &QTimer::timeout, form.get(), [&] { ticks.append(shown()); });
    setFields(0, 0, 2);
    enable();
    QTRY_COMPARE_WITH_TIMEOUT(power.powerOffCalls, 1, 10000);
    EXPECT_EQ(ticks, QList<countdown::Fields>{(countdown::Fields{0, 0, 0})});
}

TEST_F(ShutdownCountdown, ZeroConfirmedFiresWithinTwoTicks) {
    // All fields at zero make Enable ask first, and the queued Ok confirms.
    tp.dialogs.answers.enqueue(Dialogs::Answer::Ok);
    enable();
    EXPECT_EQ(tp.dialogs.messages(), QStringList{QStringLiteral("Shutdown now?")});
    // A confirmed zero arms for 2 seconds: 1000 ms later 1 is shown, and another 1000 ms fires.
    EXPECT_EQ(form->ShutSeconds, 2);
    tickAfter(1000);
    EXPECT_EQ(shown(), (countdown::Fields{0, 0, 1}));
    tickAfter(1000);
    EXPECT_EQ(power.powerOffCalls, 1);
}

TEST_F(ShutdownCountdown, ZeroCancelledChangesNothing) {
    // Cancel returns before anything is armed, so the fields stay editable and the indicator stays
    // hidden.
    tp.dialogs.answers.enqueue(Dialogs::Answer::Cancel);
    enable();
    EXPECT_EQ(tp.dialogs.messages(), QStringList{QStringLiteral("Shutdown now?")});
    EXPECT_FALSE(form->Timer2->isActive());
    EXPECT_FALSE(form->Shape1->isVisible());
    EXPECT_TRUE(fieldsEditable());
}

TEST_F(ShutdownCountdown, ArmsBelowADayOnly) {
    // 23:59:59 is the longest time that arms.
    setFields(23, 59, 59);
    enable();
    EXPECT_TRUE(form->Timer2->isActive());
    EXPECT_TRUE(tp.dialogs.errors().isEmpty());
    tickAfter(1000);
    EXPECT_EQ(shown(), (countdown::Fields{23, 59, 58}));
    disable();

    // The refused cases are 24 hours, or 60 typed into the minute field; both give the time-encode
    // error.
    const struct {
        int h;
        QString m;
    } refused[] = {{24, QStringLiteral("0")}, {0, QStringLiteral("60")}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.h);
        // The dialogs are cleared each round so that errors() holds only this attempt's messages.
        tp.dialogs.shown.clear();
        form->SpinEdit1->SetValue(r.h);
        typeInto(form->SpinEdit2, r.m); // the field takes 60 when typed
        enable();
        EXPECT_EQ(tp.dialogs.errors(),
                  QStringList{QStringLiteral("Invalid argument to time encode.")});
        EXPECT_FALSE(form->Timer2->isActive());
        EXPECT_FALSE(form->Shape1->isVisible());
        // Arming stopped after the fields were made read-only; Disable frees them.
        EXPECT_TRUE(fieldsReadOnly());
        disable();
        EXPECT_TRUE(fieldsEditable());
    }
}

TEST_F(ShutdownCountdown, EnableWhileRunningOnlyShowsTheNotice) {
    setFields(0, 10, 0);
    enable();
    tickAfter(1000);
    // ShutEnd holds the armed end, and a second Enable must leave it, the fields and the timer as
    // they are.
    const qint64 end = form->ShutEnd;
    const countdown::Fields before = shown();

    enable();
    EXPECT_EQ(form->ShutEnd, end);
    EXPECT_EQ(shown(), before);
    EXPECT_TRUE(form->Timer2->isActive());
    // The notice is a balloon on the seconds field, below it and centred, with a duration of 2 and
    // one line of text.
    ASSERT_NE(form->BalloonControl1, nullptr);
    EXPECT_EQ(form->BalloonControl1->Control(), form->SpinEdit3);
    EXPECT_EQ(form->BalloonControl1->Vertical(), blnBottom);
    EXPECT_EQ(form->BalloonControl1->Horizontal(), blnMiddle);
    EXPECT_EQ(form->BalloonControl1->Duration(), 2);
    EXPECT_EQ(
        form->BalloonControl1->Text(),
        QStringList{QStringLiteral("Already running. Click on Disable to set new time again.")});
    bool noticeShown = false;
    // The balloon itself is a top-level TBalloon, found by its visible label text.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* b = qobject_cast<TBalloon*>(w);
            b != nullptr && b->isVisible() && b->TextLabel->text().startsWith("Already")) {
            noticeShown = true;
        }
    }
    EXPECT_TRUE(noticeShown);
}

TEST_F(ShutdownCountdown, LateTickAfterSleepFires) {
    setFields(1, 0, 0);
    enable();
    // Two hours pass in one tick while one hour was armed, so the negative remaining time shows
    // 0:00:00 and fires once.
    tickAfter(2 * 3'600'000); // the machine slept through the end
    EXPECT_EQ(shown(), (countdown::Fields{0, 0, 0}));
    EXPECT_EQ(power.powerOffCalls, 1);
}

TEST_F(ShutdownCountdown, LocalTimeChangesDoNotMoveTheShutdown) {
    setFields(2, 0, 0);
    enable();
    // Daylight saving ends (the wall clock goes back an hour), then starts again.
    tp.clock.local = tp.clock.local.addSecs(-3600);
    // Moving the local wall clock back an hour changes nothing: the remaining time follows only
    // the clock's advance, so 7200 s less 1 s shows 1:59:59.
    tickAfter(1000);
    EXPECT_EQ(shown(), (countdown::Fields{1, 59, 59}));
    // Putting the wall clock forward two hours neither skips ahead nor fires.
    tp.clock.local = tp.clock.local.addSecs(2 * 3600);
    tickAfter(1000);
    EXPECT_EQ(shown(), (countdown::Fields{1, 59, 58}));
    EXPECT_EQ(power.powerOffCalls, 0);
}

TEST_F(ShutdownCountdown, DisableAfterARefusedShutdownKeepsTimeUp) {
    setFields(0, 0, 1);
    enable();
    tickAfter(1000);
    EXPECT_EQ(power.powerOffCalls, 1);
    // The fake power control refuses, and the form keeps its Time up title and reports nothing.
    power.answer(false);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Time up"));
    EXPECT_TRUE(tp.dialogs.shown.isEmpty()); // a refusal is not reported

    // Disable frees and zeroes the fields and hides the indicator without restoring the title.
    disable();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Time up"));
    EXPECT_TRUE(fieldsEditable());
    EXPECT_EQ(shown(), (countdown::Fields{0, 0, 0}));
    EXPECT_FALSE(form->Shape1->isVisible());
    EXPECT_FALSE(form->Timer2->isActive());
}

TEST_F(ShutdownCountdown, DisableStopsARunningCountdown) {
    setFields(0, 5, 30);
    enable();
    tickAfter(1000);
    // Disable during a countdown zeroes the fields rather than keeping the remaining time, and no
    // request is made.
    disable();
    EXPECT_FALSE(form->Timer2->isActive());
    EXPECT_EQ(shown(), (countdown::Fields{0, 0, 0}));
    EXPECT_TRUE(fieldsEditable());
    EXPECT_FALSE(form->Shape1->isVisible());
    EXPECT_EQ(power.powerOffCalls, 0);
}

} // namespace
