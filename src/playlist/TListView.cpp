/*
 * PlaylistModel presents a PlaylistRows list as a flat Qt table and wraps each change in the
 * matching begin/end notification, so views stay in step. TListView owns the model, sets up
 * QTreeView for whole-row selection with drags handled by its own code, and gives index-based
 * calls over rows and selection. Every model reset reapplies the column widths through the
 * modelReset connection. DeleteRows and Rearrange carry the current row, scroll position or
 * selection across changes that would otherwise lose them.
 */
#include "playlist/TListView.h"

#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <algorithm>

int PlaylistModel::rowCount(const QModelIndex& parent) const {
    // Only the invisible root has children.
    return parent.isValid() ? 0 : int(rows_.size());
}

int PlaylistModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant PlaylistModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const auto row = std::size_t(index.row());
    if (role == Qt::ToolTipRole) {
        // The whole path, which a long name's elided text leaves out.
        return rows_.subItemCount(row) > 0 ? QFile::decodeName(rows_.subItem(row, 0).toByteArray())
                                           : QFile::decodeName(rows_.caption(row).toByteArray());
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    // Column 0 is the caption; column c > 0 shows sub-item c - 1, and a column past the row's
    // sub-items is blank. File-system bytes are turned into strings only here, for display.
    if (index.column() == 0) {
        return QFile::decodeName(rows_.caption(row).toByteArray());
    }
    const auto sub = qsizetype(index.column() - 1);
    return sub < rows_.subItemCount(row) ? QFile::decodeName(rows_.subItem(row, sub).toByteArray())
                                         : QString();
}

QVariant PlaylistModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columns_.size()) {
        return {};
    }
    return QString::fromUtf8(columns_.at(section).caption);
}

Qt::ItemFlags PlaylistModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        // The root (an invalid index) is marked drop-enabled; rows are draggable and selectable
        // but take no drops.
        return Qt::ItemIsDropEnabled;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

void PlaylistModel::insertRow(int index, const PlaylistEntry& entry) {
    beginInsertRows({}, index, index);
    rows_.insert(std::size_t(index), entry);
    endInsertRows();
}

void PlaylistModel::appendRows(std::vector<PlaylistEntry> rows) {
    // There is one insert notification for the whole batch; an empty batch returns first, as it
    // has no range to announce.
    if (rows.empty()) {
        return;
    }
    const int first = int(rows_.size());
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    rows_.reserve(rows_.size() + rows.size());
    for (const PlaylistEntry& row : rows) {
        rows_.push_back(row);
    }
    endInsertRows();
}

void PlaylistModel::removeRowAt(int index) {
    removeRowRange(index, index);
}

void PlaylistModel::removeRowRange(int first, int last) {
    beginRemoveRows({}, first, last);
    rows_.erase(std::size_t(first), std::size_t(last));
    endRemoveRows();
}

void PlaylistModel::removeRows(const std::vector<int>& rows) {
    // Scattered removals are not one range, so views are reset instead; DeleteRows restores the
    // current row and scroll position afterwards.
    beginResetModel();
    rows_.removeSorted(rows);
    endResetModel();
}

void PlaylistModel::rearrange(const std::vector<int>& order) {
    // Views are told before the rows move, and again only after the persistent indexes are
    // remapped, so the selection and current row follow their rows.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // newPosition inverts `order`: order {2, 0, 1} gives {1, 2, 0}, so a persistent index on old
    // row 2 moves to row 0.
    std::vector<int> newPosition(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        newPosition[std::size_t(order[i])] = int(i);
    }
    rows_.rearrange(order);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& index : from) {
        to.append(index.isValid()
                      ? this->index(newPosition[std::size_t(index.row())], index.column())
                      : index);
    }
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void PlaylistModel::clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void PlaylistModel::replaceRows(PlaylistRows rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void PlaylistModel::setRow(int index, const PlaylistEntry& entry) {
    rows_.set(std::size_t(index), entry);
    // Row positions do not change, so a data change over all columns is enough and the selection
    // is kept.
    Q_EMIT dataChanged(this->index(index, 0), this->index(index, columnCount() - 1));
}

void PlaylistModel::setColumns(QList<ListColumn> columns) {
    // The reset fires modelReset, which TListView answers by reapplying column widths.
    beginResetModel();
    columns_ = std::move(columns);
    endResetModel();
}

TListView::TListView(QWidget* parent) : QTreeView(parent) {
    setModel(&model_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setSectionsMovable(true);
    // Rows are dragged by our own code (TListViewDrag.cpp), never by the view's.
    setDragEnabled(false);
    setDropIndicatorShown(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(0); // the full path's column is 0 wide: hidden
    // The columns are set before the connection exists, so their widths are applied directly
    // below; later resets reapply them through the signal.
    model_.setColumns({{QByteArrayLiteral("Name"), 253}, {QByteArrayLiteral("Fullpath"), 0}});
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] { applyColumnWidths(); });
    applyColumnWidths();
    applyColours();
}

void TListView::applyColumnWidths() {
    // The first column (the names) takes whatever width the others leave in the viewport, so
    // that no horizontal scroll bar comes with the vertical one; the others keep their widths.
    for (int i = 0; i < model_.columns().size(); ++i) {
        if (i == 0) {
            header()->setSectionResizeMode(i, QHeaderView::Stretch);
        } else {
            header()->setSectionResizeMode(i, QHeaderView::Interactive);
            setColumnWidth(i, model_.columns().at(i).width);
        }
    }
}

QList<ListColumn> TListView::StoredColumns() const {
    // Column 0 keeps the width stored in the model, not its stretched on-screen width; the other
    // columns take their current section sizes.
    QList<ListColumn> columns = model_.columns();
    for (int i = 1; i < columns.size(); ++i) {
        columns[i].width = header()->sectionSize(i);
    }
    return columns;
}

void TListView::Append(const PlaylistEntry& entry) {
    model_.insertRow(Count(), entry);
}

void TListView::AppendRows(std::vector<PlaylistEntry> rows) {
    model_.appendRows(std::move(rows));
}

void TListView::Insert(int index, const PlaylistEntry& entry) {
    model_.insertRow(index, entry);
}

void TListView::Delete(int index) {
    model_.removeRowAt(index);
}

void TListView::DeleteRows(const std::vector<int>& rows) {
    if (rows.empty()) {
        return;
    }
    // For ascending, distinct positions, the span equals the count only for neighbours: {4, 5, 6}
    // gives 6 - 4 + 1 = 3.
    if (rows.back() - rows.front() + 1 == int(rows.size())) {
        // One run of neighbouring rows: the model says exactly which went.
        model_.removeRowRange(rows.front(), rows.back());
        return;
    }
    // Many runs: one pass over the rows instead of one shift of the rest per run, which
    // would make removing scattered rows of a long list slow.
    const int current = currentIndex().row();
    const int scroll = verticalScrollBar()->value();
    model_.removeRows(rows);
    if (current >= 0 && Count() > 0) {
        // `above` counts deleted rows before the current one; a deleted current row stops
        // lower_bound on itself. With current 5 and deleted {2, 5, 9}, above is 1, so row 4
        // becomes current, which was old row 6. The min keeps the row inside the list when the
        // last rows went.
        const auto above = std::lower_bound(rows.begin(), rows.end(), current) - rows.begin();
        const int row = std::min(current - int(above), Count() - 1);
        // NoUpdate moves the current row without touching the selection.
        selectionModel()->setCurrentIndex(model_.index(row, 0), QItemSelectionModel::NoUpdate);
    }
    // Laying the items out now gives the scroll bar its new range before the old value is put
    // back.
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(scroll);
}

void TListView::Rearrange(const std::vector<int>& order) {
    model_.rearrange(order);
}

void TListView::Clear() {
    model_.clear();
}

void TListView::ReplaceRows(PlaylistRows rows) {
    model_.replaceRows(std::move(rows));
}

void TListView::SetRow(int index, const PlaylistEntry& entry) {
    model_.setRow(index, entry);
}

int TListView::NextSelected(int after) const {
    const QItemSelectionModel* selection = selectionModel();
    // Each call scans forward from after + 1, one row at a time.
    for (int i = after + 1; i < Count(); ++i) {
        if (selection->isRowSelected(i, {})) {
            return i;
        }
    }
    return -1;
}

bool TListView::IsSelected(int index) const {
    return index >= 0 && index < Count() && selectionModel()->isRowSelected(index, {});
}

void TListView::SetSelected(int index, bool selected) {
    if (index < 0 || index >= Count()) {
        return;
    }
    // Rows extends the change to every column of the row, matching whole-row selection.
    selectionModel()->select(model_.index(index, 0), (selected ? QItemSelectionModel::Select
                                                               : QItemSelectionModel::Deselect) |
                                                         QItemSelectionModel::Rows);
}

std::vector<bool> TListView::SelectionFlags() const {
    std::vector<bool> flags(std::size_t(Count()), false);
    const QItemSelection selection = selectionModel()->selection();
    // Walks the selection's ranges instead of asking each row.
    for (const QItemSelectionRange& range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            flags[std::size_t(row)] = true;
        }
    }
    return flags;
}

std::vector<int> TListView::SelectedRows() const {
    const std::vector<bool> flags = SelectionFlags();
    std::vector<int> rows;
    for (std::size_t i = 0; i < flags.size(); ++i) {
        if (flags[i]) {
            rows.push_back(int(i));
        }
    }
    return rows;
}

int TListView::SelCount() const {
    return int(selectionModel()->selectedRows().size());
}

int TListView::RowAt(const QPoint& viewportPoint) const {
    const QModelIndex index = indexAt(viewportPoint);
    return index.isValid() ? index.row() : -1;
}

void TListView::SetColor(Colour colour) {
    color_ = colour;
    applyColours();
}

void TListView::SetFontColor(Colour colour) {
    fontColor_ = colour;
    applyColours();
}

void TListView::SetColumns(QList<ListColumn> columns) {
    model_.setColumns(std::move(columns));
}

void TListView::applyColours() {
    QPalette p = palette();
    const QColor background = ColourToQColor(color_);
    const QColor text = ColourToQColor(fontColor_);
    // A colour that converts to an invalid QColor falls back to a white background or black text.
    p.setColor(QPalette::Base, background.isValid() ? background : QColor(Qt::white));
    p.setColor(QPalette::Text, text.isValid() ? text : QColor(Qt::black));
    setPalette(p);
}
