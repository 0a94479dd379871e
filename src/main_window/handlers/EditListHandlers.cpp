// Editing the list: moving rows by dragging them, "Remove From List", "Clear All" and the two
// colour commands. None of them touches playback: a playing track goes on, and CurrentIndex
// may then name another row or none.
#include "main_window/Unit1.h"
#include "playlist/RowMoves.h"
#include "playlist/TListView.h"

#include <QApplication>
#include <QColorDialog>
#include <QKeyEvent>
#include <algorithm>

namespace {

// ColorDialog1: opens with the colour last chosen in it. Custom colours defined in it stay for
// the run, but only when it is closed with OK.
std::optional<Colour> RunColorDialog1(Dialogs& dialogs, QWidget* parent, QColor& lastChosen) {
    std::vector<QColor> custom;
    for (int i = 0; i < QColorDialog::customCount(); ++i) {
        custom.push_back(QColorDialog::customColor(i));
    }
    const std::optional<QColor> chosen = dialogs.chooseColour(parent, lastChosen);
    if (!chosen) {
        for (int i = 0; i < int(custom.size()); ++i) {
            QColorDialog::setCustomColor(i, custom[std::size_t(i)]);
        }
        return std::nullopt;
    }
    lastChosen = *chosen;
    return QColorToColour(*chosen);
}

// A Left-arrow press and its release, for the widget of ours that has the keyboard focus when
// they are handled; nothing when none has it.
void SendLeftArrow() {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) {
        return;
    }
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(focus, &press);
    if (QWidget* stillFocused = QApplication::focusWidget()) {
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier);
        QApplication::sendEvent(stillFocused, &release);
    }
}

} // namespace

void TForm1::ListView1DragOver(QObject*, int, int, bool& accept) {
    accept = true;
}

void TForm1::ListView1DragDrop(QObject* source, int x, int y) {
    if (source != ListView1) {
        return;
    }
    const std::vector<bool> selected = ListView1->SelectionFlags();
    if (std::none_of(selected.begin(), selected.end(), [](bool s) { return s; })) {
        return;
    }
    const std::vector<int> order = DropOrder(selected, ListView1->RowAt(QPoint(x, y)));
    ListView1->Rearrange(order);
    // The moved rows are new rows made from the old ones, and none is selected.
    for (int i = 0; i < int(order.size()); ++i) {
        if (selected[std::size_t(order[std::size_t(i)])]) {
            ListView1->SetRow(i, CopiedForMove(ListView1->Row(i)));
        }
    }
    ListView1->clearSelection();
}

void TForm1::RemoveFromList1Click() {
    const std::vector<int> rows = ListView1->SelectedRows();
    if (rows.empty()) {
        return;
    }
    ListView1->DeleteRows(rows);
    QMetaObject::invokeMethod(
        this, [] { SendLeftArrow(); }, Qt::QueuedConnection);
}

void TForm1::ClearAll1Click() {
    ListView1->Clear();
}

void TForm1::ChangeListColour1Click() {
    if (const std::optional<Colour> colour =
            RunColorDialog1(*platform_.dialogs, this, ColorDialog1Color)) {
        ListView1->SetColor(*colour);
    }
}

void TForm1::ChangeFontColour1Click() {
    if (const std::optional<Colour> colour =
            RunColorDialog1(*platform_.dialogs, this, ColorDialog1Color)) {
        ListView1->SetFontColor(*colour);
    }
}
