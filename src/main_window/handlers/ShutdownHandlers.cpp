// The shutdown countdown: "Enable" arms it from the three fields, the one-second tick counts
// down in them, "Disable" stops and clears it. When the fields reach 0:00:00 the settings are
// saved and the system is asked to power off.
//
// States: Idle (fields editable, Timer2 off, Shape1 hidden), Running (fields read-only and
// counting, Timer2 on, Shape1 shown), Fired (caption "Time up", Timer2 off, fields read-only
// at 0, Shape1 still shown, until Disable). The countdown runs exactly while Timer2 is on.
#include "main_window/Unit1.h"
#include "notices/Balloon.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/PowerControl.h"
#include "shutdown/Countdown.h"
#include "widgets/TShape.h"
#include "widgets/TSpinEdit.h"

#include <QGroupBox>
#include <QTimer>

namespace {

// A group box that cannot hold the focus passes it on to its first field, which is just
// where it must not go when the countdown is armed: it holds the focus for this one move.
void moveFocusTo(QGroupBox* box) {
    const Qt::FocusPolicy policy = box->focusPolicy();
    box->setFocusPolicy(Qt::ClickFocus);
    box->setFocus(Qt::OtherFocusReason);
    box->setFocusPolicy(policy);
}

} // namespace

void TForm1::SpeedButton1Click() {
    if (Timer2->isActive()) {
        ShowNotice(SpinEdit3, blnBottom, blnMiddle,
                   QStringLiteral("Already running. Click on Disable to set new time again."));
        return;
    }
    ShutHours = SpinEdit1->Value();
    ShutMinutes = SpinEdit2->Value();
    ShutSeconds = SpinEdit3->Value();
    if (ShutHours == 0 && ShutMinutes == 0 && ShutSeconds == 0) {
        if (platform_.dialogs->confirmOkCancel(this, QStringLiteral("Shutdown now?")) !=
            Dialogs::Answer::Ok) {
            return;
        }
        ShutSeconds = 2;
    }
    // Read-only from here on, even when the time below is refused: Disable makes the fields
    // editable again.
    SpinEdit1->SetReadOnly(true);
    SpinEdit2->SetReadOnly(true);
    SpinEdit3->SetReadOnly(true);

    ShutStart = platform_.clock->monotonicUs();
    ShutDuration = countdown::DurationMs(ShutHours, ShutMinutes, ShutSeconds);
    ShutEnd = ShutStart + ShutDuration * countdown::kUsPerMs;
    moveFocusTo(GroupBox1);
    // Started after ShutStart was taken, and precise (Unit1Layout.cpp): no tick comes before a
    // whole number of seconds from arming has passed (Countdown.h).
    Timer2->start();
    Shape1->show();
}

void TForm1::SpeedButton2Click() {
    Timer2->stop();
    for (TSpinEdit* field : {SpinEdit1, SpinEdit2, SpinEdit3}) {
        field->SetReadOnly(false);
        field->SetValue(0);
    }
    Shape1->hide();
    if (ShutFired) {
        ShutFired = false;
        UpdateNextHint();
    }
}

void TForm1::Timer2Timer() {
    // A tick that comes late (a busy thread, a sleeping machine) simply finds less time left.
    ShutRemaining = countdown::RemainingUs(ShutEnd, platform_.clock->monotonicUs());
    const countdown::Fields left = countdown::SplitRemaining(ShutRemaining);
    SpinEdit1->SetValue(left.hours);
    SpinEdit2->SetValue(left.minutes);
    SpinEdit3->SetValue(left.seconds);
    if (left.isZero()) {
        setWindowTitle(QStringLiteral("Time up"));
        Timer2->stop();
        // The machine goes down: the track that would follow is not prepared, and what was
        // prepared for it is freed now.
        ShutFired = true;
        UpdateNextHint();
        WriteIni();
        ExitWindowsWithPrivilege(countdown::kEwxShutdown | countdown::kEwxForce);
    }
}

bool TForm1::ExitWindowsWithPrivilege(int flags, std::function<void(bool accepted)> done) {
    PowerControl* power = platform_.power;
    if (power == nullptr || (flags & countdown::kEwxShutdown) == 0) {
        return false;
    }
    // polkit, behind logind, is the privilege step: it allows or refuses the request itself,
    // so nothing is asked beforehand. The request never asks the running programs (logind's
    // PowerOff), so kEwxForce is what it always does. The window does not wait for the
    // answer: a logind that never answers must not hold it up.
    power->requestPowerOff(std::move(done));
    return true;
}
