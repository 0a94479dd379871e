// Editing the main window's list: dragging rows, "Remove From List", "Clear All" and the two
// colour commands; and how the list starts a drag of rows.
#include "main_window/Unit1.h"
#include "playlist/TListView.h"
#include "support/TestPlatform.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Rows named "1".."count", each with a sub-item image index of 7.
void fill(TListView& list, int count) {
    for (int i = 1; i <= count; ++i) {
        PlaylistEntry row;
        row.caption = QByteArray::number(i);
        row.subItems = {"/m/" + row.caption + ".mp3"};
        row.subItemImages = {7};
        list.Append(std::move(row));
    }
}

// Selects exactly the rows with these numbers (1-based).
void select(TListView& list, std::initializer_list<int> rows) {
    list.clearSelection();
    for (int row : rows) {
        list.SetSelected(row - 1, true);
    }
}

QList<int> order(const TListView& list) {
    QList<int> out;
    for (const PlaylistEntry& row : list.Rows()) {
        out.append(row.caption.toInt());
    }
    return out;
}

// The middle of row `row` (1-based), or just below the last row for 0.
QPoint pointOn(const TListView& list, int row) {
    if (row == 0) {
        const QRect last = list.visualRect(list.model()->index(list.Count() - 1, 0));
        return QPoint(10, last.bottom() + 3);
    }
    return list.visualRect(list.model()->index(row - 1, 0)).center();
}

class EditList : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm1>(tp.platform);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        list = form->ListView1;
        list->Clear();
    }

    TestPlatform tp;
    std::unique_ptr<TForm1> form;
    TListView* list = nullptr;
};

TEST_F(EditList, DroppedRowsGatherAboveTheTargetUnselected) {
    struct Case {
        int count;
        std::initializer_list<int> selected;
        int target; // 0: below the last row
        QList<int> order;
    };
    const Case cases[] = {
        {6, {2, 4}, 6, {1, 3, 5, 2, 4, 6}},
        {6, {4, 5}, 2, {1, 4, 5, 2, 3, 6}},
        {6, {2, 4}, 0, {1, 3, 5, 6, 2, 4}},
        {4, {1, 3}, 3, {2, 1, 3, 4}},
        {3, {2}, 2, {1, 2, 3}},
        {6, {2, 3, 5}, 3, {1, 2, 3, 5, 4, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << " target " << c.target);
        list->Clear();
        fill(*list, c.count);
        select(*list, c.selected);
        const QPoint at = pointOn(*list, c.target);
        // Through the list's own signal, as a drop of its own rows delivers it.
        Q_EMIT list->DragDrop(list, at.x(), at.y());
        EXPECT_EQ(order(*list), c.order);
        EXPECT_EQ(list->SelCount(), 0);
        // Moved rows are fresh copies: their sub-items' image indexes start again at -1.
        for (const PlaylistEntry& row : list->Rows()) {
            const bool moved = std::find(c.selected.begin(), c.selected.end(),
                                         row.caption.toInt()) != c.selected.end();
            EXPECT_EQ(row.subItemImages, QList<std::int16_t>{std::int16_t(moved ? -1 : 7)})
                << row.caption.constData();
            EXPECT_EQ(row.path(), "/m/" + row.caption + ".mp3");
        }
    }
}

TEST_F(EditList, OnlyDragsFromTheListItselfMoveRows) {
    fill(*list, 4);
    select(*list, {1, 2});
    const QPoint at = pointOn(*list, 4);
    form->ListView1DragDrop(form->BitBtn1, at.x(), at.y());
    EXPECT_EQ(order(*list), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(list->SelCount(), 2);

    bool accept = false;
    Q_EMIT list->DragOver(list, 1, list->viewport()->height() - 1, accept);
    EXPECT_TRUE(accept); // anywhere over the list, empty space included
}

TEST_F(EditList, RemoveDeletesTheSelectedRowsThenPressesLeft) {
    fill(*list, 10);
    form->activateWindow();
    list->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == list; }, 5000));
    QList<QEvent::Type> keys;
    struct KeyWatch : QObject {
        QList<QEvent::Type>* keys;
        bool eventFilter(QObject*, QEvent* e) override {
            if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) &&
                static_cast<QKeyEvent*>(e)->key() == Qt::Key_Left) {
                keys->append(e->type());
            }
            return false;
        }
    } watch;
    watch.keys = &keys;
    list->installEventFilter(&watch);

    // Nothing selected: nothing happens, no key either.
    form->RemoveFromList1->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(list->Count(), 10);
    EXPECT_TRUE(keys.isEmpty());

    select(*list, {1, 2, 3, 6, 8, 9});
    list->selectionModel()->setCurrentIndex(list->model()->index(6, 0),
                                            QItemSelectionModel::NoUpdate);
    form->RemoveFromList1->trigger();
    EXPECT_EQ(order(*list), (QList<int>{4, 5, 7, 10}));
    EXPECT_EQ(list->currentIndex().row(), 2); // still on row "7"
    ASSERT_TRUE(QTest::qWaitFor([&] { return keys.size() == 2; }, 5000));
    EXPECT_EQ(keys, (QList<QEvent::Type>{QEvent::KeyPress, QEvent::KeyRelease}));

    // One run of neighbouring rows: "5" and "7", now the second and third.
    select(*list, {2, 3});
    form->RemoveFromList1->trigger();
    EXPECT_EQ(order(*list), (QList<int>{4, 10}));
    EXPECT_EQ(list->SelCount(), 0);
    list->removeEventFilter(&watch);
}

TEST_F(EditList, ClearAllKeepsTheColumns) {
    const QList<ListColumn> columns = list->Columns();
    fill(*list, 3);
    form->ClearAll1->trigger();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(list->Columns(), columns);
    EXPECT_EQ(list->header()->count(), columns.size());
    form->ClearAll1->trigger(); // on an empty list
    EXPECT_EQ(list->Count(), 0);
}

TEST_F(EditList, ColourCommandsShareOneDialogThatRemembersTheLastChoice) {
    tp.dialogs.colours.enqueue(QColor(255, 0, 0));
    form->ChangeListColour1->trigger();
    EXPECT_EQ(list->Color(), 0x0000FF);
    EXPECT_STREQ(ColourNameOf(list->Color()), "clRed");

    tp.dialogs.colours.enqueue(QColor(0x12, 0x34, 0x56));
    form->ChangeFontColour1->trigger();
    EXPECT_EQ(list->FontColor(), 0x563412);
    EXPECT_EQ(list->Color(), 0x0000FF);

    // Cancelled: nothing changes.
    form->ChangeListColour1->trigger();
    form->ChangeFontColour1->trigger();
    EXPECT_EQ(list->Color(), 0x0000FF);
    EXPECT_EQ(list->FontColor(), 0x563412);
    EXPECT_EQ(tp.dialogs.colourStarts,
              (QList<QColor>{Qt::black, QColor(255, 0, 0), QColor(0x12, 0x34, 0x56),
                             QColor(0x12, 0x34, 0x56)}));
}

TEST_F(EditList, CustomColoursStayOnlyWhenTheDialogIsClosedWithOk) {
    const QColor before = QColorDialog::customColor(0);
    const QColor defined = before == QColor(Qt::green) ? QColor(Qt::blue) : QColor(Qt::green);
    tp.dialogs.whileOpen = [&] { QColorDialog::setCustomColor(0, defined); };
    form->ChangeListColour1->trigger(); // cancelled
    EXPECT_EQ(QColorDialog::customColor(0), before);
    tp.dialogs.colours.enqueue(QColor(1, 2, 3));
    form->ChangeListColour1->trigger();
    EXPECT_EQ(QColorDialog::customColor(0), defined);
    QColorDialog::setCustomColor(0, before);
}

// A list that records the drags it would start.
class ProbeList : public TListView {
public:
    int started = 0;

protected:
    void startRowDrag() override { ++started; }
};

class RowDragStart : public ::testing::Test {
protected:
    void SetUp() override {
        list.resize(250, 300);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        fill(list, 5);
    }
    void mouse(QEvent::Type type, QPoint pos, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QMouseEvent event(type, pos, list.viewport()->mapToGlobal(pos),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          modifiers);
        QApplication::sendEvent(list.viewport(), &event);
    }
    // Presses on `from`, then moves by `distance` pixels to the right with the button down.
    void pressAndMove(QPoint from, int distance, Qt::KeyboardModifiers modifiers = {}) {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
        for (int step = 1; step <= distance; ++step) {
            mouse(QEvent::MouseMove, from + QPoint(step, 0), Qt::LeftButton, modifiers);
        }
    }
    void release(QPoint at) { mouse(QEvent::MouseButtonRelease, at, Qt::NoButton); }

    ProbeList list;
};

TEST_F(RowDragStart, ADragBeginsAfterFivePixelsOnASelectedRow) {
    select(list, {1, 3});
    const QPoint on1 = pointOn(list, 1);
    pressAndMove(on1, 4);
    EXPECT_EQ(list.started, 0);
    // The press on a selected row keeps the others selected for the drag.
    EXPECT_EQ(list.SelectedRows(), (std::vector<int>{0, 2}));
    mouse(QEvent::MouseMove, on1 + QPoint(5, 0), Qt::LeftButton);
    EXPECT_EQ(list.started, 1);
    EXPECT_EQ(list.SelectedRows(), (std::vector<int>{0, 2}));
    release(on1 + QPoint(5, 0));

    // A press on an unselected row selects it first, and then it drags.
    const QPoint on2 = pointOn(list, 2);
    pressAndMove(on2, 6);
    EXPECT_EQ(list.started, 2);
    EXPECT_EQ(list.SelectedRows(), (std::vector<int>{1}));
    release(on2);
}

TEST_F(RowDragStart, NoDragWithShiftOrCtrlOrOffTheRows) {
    select(list, {1, 3});
    pressAndMove(pointOn(list, 3), 8, Qt::ControlModifier);
    release(pointOn(list, 3));
    pressAndMove(pointOn(list, 1), 8, Qt::ShiftModifier);
    release(pointOn(list, 1));
    pressAndMove(pointOn(list, 0) + QPoint(0, 20), 8);
    release(pointOn(list, 0));
    EXPECT_EQ(list.started, 0);
}

} // namespace
