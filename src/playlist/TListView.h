#pragma once
// The playlist control: a report view of PlaylistEntry rows with two columns ("Name" shows
// the caption, "Fullpath" the first sub-item). The rows are the playlist; there is no other
// model. Fast with very many rows: one model, uniform row heights, no per-row widgets.
#include "framework/Colour.h"
#include "playlist/ListColumn.h"
#include "playlist/PlaylistEntry.h"
#include "playlist/PlaylistRows.h"

#include <QAbstractTableModel>
#include <QTreeView>
#include <vector>

class PlaylistModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const PlaylistRows& rows() const { return rows_; }
    void insertRow(int index, const PlaylistEntry& entry);
    void appendRows(std::vector<PlaylistEntry> rows);
    void removeRowAt(int index);
    // Removes rows first..last (inclusive).
    void removeRowRange(int first, int last);
    // Removes the rows at `rows` (ascending) in one pass; views are reset.
    void removeRows(const std::vector<int>& rows);
    // New position i gets the row that stood at order[i]; views keep their persistent
    // indexes (current row, selection) on the same rows.
    void rearrange(const std::vector<int>& order);
    void clear();
    void replaceRows(PlaylistRows rows);
    void setRow(int index, const PlaylistEntry& entry);

    const QList<ListColumn>& columns() const { return columns_; }
    void setColumns(QList<ListColumn> columns);

private:
    PlaylistRows rows_;
    QList<ListColumn> columns_;
};

class TListView : public QTreeView {
    Q_OBJECT
public:
    // The data format of a drag of rows inside the list (no payload: the rows are the
    // selected ones). Other programs do not take it.
    static constexpr const char* kRowDragFormat = "application/x-tovix-playlist-rows";

    explicit TListView(QWidget* parent = nullptr);

    // Rows, numbered from 0.
    int Count() const { return int(model_.rows().size()); }
    // One row as a value (its texts copied); Rows() reads them in place.
    PlaylistEntry Row(int index) const { return model_.rows().at(std::size_t(index)); }
    const PlaylistRows& Rows() const { return model_.rows(); }
    void Append(const PlaylistEntry& entry);
    // Appends several rows at once (one model change, for long lists).
    void AppendRows(std::vector<PlaylistEntry> rows);
    void Insert(int index, const PlaylistEntry& entry);
    void Delete(int index);
    // Deletes the rows at `rows` (ascending positions), as deleting them one by one from the
    // last up to the first would. The current row stays on its row, or when that row goes, on
    // the row that comes to its place; the list keeps its scroll position.
    void DeleteRows(const std::vector<int>& rows);
    // Puts the rows in a new order: new position i gets the row that stood at order[i]
    // (a permutation). The current row and the selection stay on their rows.
    void Rearrange(const std::vector<int>& order);
    void Clear();
    void ReplaceRows(PlaylistRows rows);
    // Replaces one row in place, keeping its selection.
    void SetRow(int index, const PlaylistEntry& entry);

    // Selection. NextSelected(-1) is the first selected row; -1 when there is none after.
    int FirstSelected() const { return NextSelected(-1); }
    int NextSelected(int after) const;
    bool IsSelected(int index) const;
    void SetSelected(int index, bool selected);
    int SelCount() const;
    // The selected rows, in ascending order; and one flag per row.
    std::vector<int> SelectedRows() const;
    std::vector<bool> SelectionFlags() const;
    // The row under a point of the viewport, or -1.
    int RowAt(const QPoint& viewportPoint) const;

    // Background and text colours, as stored values.
    Colour Color() const { return color_; }
    void SetColor(Colour colour);
    Colour FontColor() const { return fontColor_; }
    void SetFontColor(Colour colour);

    // The columns with the widths they are given. On screen the first column fills the width
    // the others leave; StoredColumns is what a playlist file keeps: the first column's own
    // width, the others as wide as they show.
    const QList<ListColumn>& Columns() const { return model_.columns(); }
    QList<ListColumn> StoredColumns() const;
    void SetColumns(QList<ListColumn> columns);

    PlaylistModel& Model() { return model_; }

    // The row highlighted as the drop target while rows are dragged over the list, or -1.
    int DropTargetRow() const { return dropTargetRow_; }

Q_SIGNALS:
    // A drag of rows moves over the list at (x, y) of the viewport: handlers set `accept` to
    // let the drop happen there (it starts false). `source` is the object the drag came from.
    void DragOver(QObject* source, int x, int y, bool& accept);
    // Such a drag was dropped at (x, y) of the viewport.
    void DragDrop(QObject* source, int x, int y);

protected:
    // Dragging rows (TListViewDrag.cpp). A left press lets the list handle the click and its
    // selection first; when neither Shift nor Ctrl was held and the row under the pointer is
    // then selected, a drag of rows starts once the pointer has moved 5 pixels with the
    // button down. Drags from elsewhere (files from a file manager) are left to the window.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    // Runs the drag of the selected rows; returns when it is dropped or cancelled. (Tests
    // replace it to watch when drags begin.)
    virtual void startRowDrag();

private:
    void applyColours();
    void applyColumnWidths();
    bool isRowDrag(const QDropEvent* event) const;
    void setDropTargetRow(int row);

    PlaylistModel model_;
    Colour color_ = colours::clWindow;
    Colour fontColor_ = colours::clWindowText;
    bool dragCandidate_ = false; // a press that may become a drag of rows
    QPoint pressPos_;            // where that press was, in viewport coordinates
    int dropTargetRow_ = -1;
};
