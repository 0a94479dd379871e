// The play modes: the mode button and its menu, Next and Prev. The mode is the caption of
// BtnMode, read afresh at every decision; the rules themselves are in PlayOrder.h.
#include "framework/Pump.h"
#include "widgets/TSpeedButton.h"
#include "main_window/Unit1.h"
#include "notices/Balloon.h"
#include "playback/PlayOrder.h"
#include "playlist/TListView.h"

#include <QCursor>
#include <QMenu>

void TForm1::BtnModeMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    PopupMenu2->popup(QCursor::pos());
}

// Each of the three mode items writes its caption, which every later Next, Prev and hint decision
// reads back through PlayModeOf, then calls UpdateNextHint so the hint is recomputed for the new
// mode.
void TForm1::Normal1Click() {
    BtnMode->setText(QStringLiteral("N"));
    UpdateNextHint();
}

void TForm1::Shuffle1Click() {
    BtnMode->setText(QStringLiteral("R"));
    UpdateNextHint();
}

void TForm1::Repeat1Click() {
    BtnMode->setText(QStringLiteral("L"));
    UpdateNextHint();
}

void TForm1::ShowNoTrackSelected() {
    BalloonControl1->setControl(ListView1);
    BalloonControl1->setVertical(blnTop);
    BalloonControl1->setHorizontal(blnRight);
    BalloonControl1->setDuration(2);
    BalloonControl1->Text().clear();
    BalloonControl1->Text().append(QStringLiteral("No track is selected."));
    BalloonControl1->ShowBalloon();
}

// In Random mode Next ignores the selection and picks a fresh row; in the other modes it moves one
// row down in list order without wrapping.
void TForm1::ImNextClick() {
    if (ListView1->Count() == 0) {
        return;
    }
    if (PlayModeOf(BtnMode->text()) == PlayMode::Random) {
        const int row = RandomRow(*platform_.clock, ListView1->Count());
        if (PlayingOrPaused()) {
            const QByteArray path = RowPath(row);
            ClearSelection();
            ListView1->setFocus();
            FocusSelect(row);
            DoPlay(path, row);
            SetTimer1(true);
        } else {
            ClearSelection();
            ListView1->setFocus();
            FocusSelect(row);
            // Nothing plays, so the picked row is only selected; RandomPending makes the following
            // Play start this selected row instead of picking again (RandomModeRow's Play case).
            RandomPending = true;
        }
        return;
    }
    // Example: with 5 rows and row 2 selected this gives row 3; with row 4 selected it gives None
    // and nothing happens.
    const StepTarget next = NeighbourRow(ListView1->FirstSelected(), ListView1->Count(), +1);
    if (next.kind == StepTarget::Kind::NoSelection) {
        ShowNoTrackSelected();
        return;
    }
    if (next.kind == StepTarget::Kind::None) {
        return;
    }
    ClearSelection();
    ListView1->setFocus();
    FocusSelect(next.row);
    Pump();
    if (PlayingOrPaused()) {
        DoPlay(RowPath(next.row), next.row);
    }
}

void TForm1::ImPrevClick() {
    if (ListView1->Count() == 0) {
        return;
    }
    const StepTarget previous = NeighbourRow(ListView1->FirstSelected(), ListView1->Count(), -1);
    if (previous.kind == StepTarget::Kind::NoSelection) {
        ShowNoTrackSelected();
        return;
    }
    if (previous.kind == StepTarget::Kind::None) {
        return;
    }
    ClearSelection();
    ListView1->setFocus();
    FocusSelect(previous.row);
    Pump();
    if (PlayingOrPaused()) {
        DoPlay(RowPath(previous.row), previous.row);
    } else if (PlayModeOf(BtnMode->text()) == PlayMode::Random) {
        RandomPending = true;
    }
}

// The menu items and the buttons share one handler each, so they behave alike.
void TForm1::Next1Click() {
    ImNextClick();
}

void TForm1::Prev1Click() {
    ImPrevClick();
}
