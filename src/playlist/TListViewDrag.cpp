// Dragging rows inside the playlist control. The list starts the drags by itself; what a drop
// does is the window's business (the DragOver and DragDrop signals). Drags that come from
// elsewhere (files from a file manager) are ignored here, so that they go on to the window.
#include "playlist/TListView.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace {
// How far the pointer moves with the button down before a drag of rows begins.
constexpr int kDragThreshold = 5;
} // namespace

void TListView::mousePressEvent(QMouseEvent* event) {
    dragCandidate_ = false;
    // The click and its selection first.
    QTreeView::mousePressEvent(event);
    if (event->button() != Qt::LeftButton ||
        (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) != 0) {
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (IsSelected(RowAt(pos))) {
        dragCandidate_ = true;
        pressPos_ = pos;
    }
}

void TListView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragCandidate_ || !(event->buttons() & Qt::LeftButton)) {
        dragCandidate_ = false;
        QTreeView::mouseMoveEvent(event);
        return;
    }
    // While the press may still become a drag, the move does not change the selection.
    if ((event->position().toPoint() - pressPos_).manhattanLength() >= kDragThreshold) {
        dragCandidate_ = false;
        startRowDrag();
    }
}

void TListView::mouseReleaseEvent(QMouseEvent* event) {
    dragCandidate_ = false;
    QTreeView::mouseReleaseEvent(event);
}

void TListView::startRowDrag() {
    auto* rows = new QMimeData;
    rows->setData(QString::fromLatin1(kRowDragFormat), {});
    auto* drag = new QDrag(this);
    drag->setMimeData(rows);
    // Blocks (pumping) until the drop or the cancel; the release ends the drag, so the view
    // is put back to rest here.
    drag->exec(Qt::MoveAction);
    setState(NoState);
    stopAutoScroll();
    setDropTargetRow(-1);
}

bool TListView::isRowDrag(const QDropEvent* event) const {
    return event->source() == this &&
           event->mimeData()->hasFormat(QString::fromLatin1(kRowDragFormat));
}

void TListView::dragEnterEvent(QDragEnterEvent* event) {
    if (!isRowDrag(event)) {
        event->ignore();
        return;
    }
    // Where the drop may happen is decided point by point as the drag moves.
    event->accept();
}

void TListView::dragMoveEvent(QDragMoveEvent* event) {
    if (!isRowDrag(event)) {
        event->ignore();
        return;
    }
    // The view's own handling scrolls the list when the pointer nears its edges.
    QTreeView::dragMoveEvent(event);
    const QPoint pos = event->position().toPoint();
    bool accept = false;
    Q_EMIT DragOver(event->source(), pos.x(), pos.y(), accept);
    if (accept) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        setDropTargetRow(RowAt(pos));
    } else {
        event->ignore();
        setDropTargetRow(-1);
    }
}

void TListView::dragLeaveEvent(QDragLeaveEvent* event) {
    QTreeView::dragLeaveEvent(event);
    setDropTargetRow(-1);
}

void TListView::dropEvent(QDropEvent* event) {
    stopAutoScroll();
    setState(NoState);
    setDropTargetRow(-1);
    if (!isRowDrag(event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    const QPoint pos = event->position().toPoint();
    Q_EMIT DragDrop(event->source(), pos.x(), pos.y());
}

void TListView::setDropTargetRow(int row) {
    if (row == dropTargetRow_) {
        return;
    }
    dropTargetRow_ = row;
    viewport()->update();
}

void TListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
    if (index.row() != dropTargetRow_) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    // The drop target shows as a selected row.
    QStyleOptionViewItem target = option;
    target.state |= QStyle::State_Selected;
    QTreeView::drawRow(painter, target, index);
}
