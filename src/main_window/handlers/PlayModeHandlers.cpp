// The play modes: the mode button and its menu, Next and Prev. The mode is the caption of
// BtnMode, read afresh at every decision; the rules themselves are in PlayOrder.h.
#include "framework/Pump.h"
#include "main_window/Unit1.h"
#include "notices/Balloon.h"
#include "playback/PlayOrder.h"
#include "playlist/TListView.h"
#include "widgets/TSpeedButton.h"

#include <QCursor>
#include <QMenu>

// Releasing the mode button pops PopupMenu2 up at the cursor, and its three items set BtnMode to
// N, R or L, each refreshing the next-track hint. Next and Prev, from buttons or menu, do nothing
// on an empty list. Random Next picks its row through RandomModeRow; every other case steps from
// the first selected row in StepToNeighbour.
void TForm1::BtnModeMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    PopupMenu2->popup(QCursor::pos());
}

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
    ShowNotice(ListView1, blnTop, blnRight, QStringLiteral("No track is selected."));
}

void TForm1::ImNextClick() {
    if (ListView1->Count() == 0) {
        return;
    }
    if (PlayModeOf(BtnMode->text()) == PlayMode::Random) {
        const int row =
            RandomModeRow(RandomCommand::Next, RandomPending, ListView1->FirstSelected(),
                          ListView1->Count(), *platform_.clock)
                .target.row;
        // Only while a track plays or is paused does the picked row start at once; when stopped it
        // is just selected, and RandomPending tells the next Play to start it.
        if (PlayingOrPaused()) {
            const QByteArray path = RowPath(row);
            SelectOnly(row);
            DoPlay(path, row);
            SetTimer1(true);
        } else {
            SelectOnly(row);
            RandomPending = true;
        }
        return;
    }
    StepToNeighbour(+1);
}

void TForm1::ImPrevClick() {
    if (ListView1->Count() == 0) {
        return;
    }
    StepToNeighbour(-1);
}

void TForm1::StepToNeighbour(int direction) {
    const bool random = PlayModeOf(BtnMode->text()) == PlayMode::Random;
    // Next reaches this only outside Random mode, so RandomModeRow is asked only for a Random
    // Prev; every other step goes through NeighbourRow with direction +1 or -1.
    const StepTarget target =
        random && direction < 0
            ? RandomModeRow(RandomCommand::Prev, RandomPending, ListView1->FirstSelected(),
                            ListView1->Count(), *platform_.clock)
                  .target
            : NeighbourRow(ListView1->FirstSelected(), ListView1->Count(), direction);
    if (target.kind == StepTarget::Kind::NoSelection) {
        ShowNoTrackSelected();
        return;
    }
    // None means there is no row to step to, so the selection and playback stay as they are, with
    // no notice.
    if (target.kind == StepTarget::Kind::None) {
        return;
    }
    SelectOnly(target.row);
    Pump();
    if (PlayingOrPaused()) {
        DoPlay(RowPath(target.row), target.row);
    } else if (direction < 0 && PlayModeOf(BtnMode->text()) == PlayMode::Random) {
        // Prev in Random mode (Next picks its row above): the next Play starts this row.
        RandomPending = true;
    }
}

void TForm1::Next1Click() {
    ImNextClick();
}

void TForm1::Prev1Click() {
    ImPrevClick();
}
