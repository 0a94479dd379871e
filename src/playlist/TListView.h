#pragma once
// The playlist control: a report view of PlaylistEntry rows with two columns ("Name" shows
// the caption, "Fullpath" the first sub-item). The rows are the playlist; there is no other
// model. Fast with very many rows: one model, uniform row heights, no per-row widgets.
#include "framework/Colour.h"
#include "playlist/ListColumn.h"
#include "playlist/PlaylistEntry.h"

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

    const std::vector<PlaylistEntry>& rows() const { return rows_; }
    void insertRow(int index, PlaylistEntry entry);
    void removeRowAt(int index);
    void clear();
    void replaceRows(std::vector<PlaylistEntry> rows);
    PlaylistEntry& at(int index) { return rows_.at(std::size_t(index)); }
    void rowChanged(int index);

    const QList<ListColumn>& columns() const { return columns_; }
    void setColumns(QList<ListColumn> columns);

private:
    std::vector<PlaylistEntry> rows_;
    QList<ListColumn> columns_;
};

class TListView : public QTreeView {
    Q_OBJECT
public:
    explicit TListView(QWidget* parent = nullptr);

    // Rows, numbered from 0.
    int Count() const { return int(model_.rows().size()); }
    const PlaylistEntry& Row(int index) const { return model_.rows().at(std::size_t(index)); }
    const std::vector<PlaylistEntry>& Rows() const { return model_.rows(); }
    void Append(PlaylistEntry entry);
    void Insert(int index, PlaylistEntry entry);
    void Delete(int index);
    void Clear();
    void ReplaceRows(std::vector<PlaylistEntry> rows);
    // Replaces one row in place, keeping its selection.
    void SetRow(int index, PlaylistEntry entry);

    // Selection. NextSelected(-1) is the first selected row; -1 when there is none after.
    int FirstSelected() const { return NextSelected(-1); }
    int NextSelected(int after) const;
    bool IsSelected(int index) const;
    void SetSelected(int index, bool selected);
    int SelCount() const;
    // The row under a point of the viewport, or -1.
    int RowAt(const QPoint& viewportPoint) const;

    // Background and text colours, as stored values.
    Colour Color() const { return color_; }
    void SetColor(Colour colour);
    Colour FontColor() const { return fontColor_; }
    void SetFontColor(Colour colour);

    const QList<ListColumn>& Columns() const { return model_.columns(); }
    void SetColumns(QList<ListColumn> columns);

    PlaylistModel& Model() { return model_; }

private:
    void applyColours();

    PlaylistModel model_;
    Colour color_ = colours::clWindow;
    Colour fontColor_ = colours::clWindowText;
};
