#pragma once
// The playlist's rows as the list control keeps them. A list may hold a million rows, so a
// row is kept in 24 bytes plus one block of its texts: the caption and the path side by side
// (and the caption not at all when it is the path's file-name part, as for every row the
// program makes). What only rows from other programs' files have - more or fewer sub-items
// than one, image indexes, a data value - lives in a second block that such rows alone carry;
// its sub-items are packed one after another, so it too costs about what the file spent on
// them.
//
// Rows go in and come out as PlaylistEntry values; the views (caption(), subItem() ...) read
// a row in place without copying.
#include "playlist/PlaylistEntry.h"

#include <QByteArrayView>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

class PlaylistRows {
public:
    PlaylistRows() = default;
    PlaylistRows(const std::vector<PlaylistEntry>& rows);
    PlaylistRows(std::initializer_list<PlaylistEntry> rows);
    PlaylistRows(const PlaylistRows& other);
    PlaylistRows& operator=(const PlaylistRows& other);
    PlaylistRows(PlaylistRows&&) noexcept = default;
    PlaylistRows& operator=(PlaylistRows&&) noexcept = default;
    ~PlaylistRows();

    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }

    // The row as a value (texts copied out).
    PlaylistEntry at(std::size_t index) const;
    PlaylistEntry operator[](std::size_t index) const { return at(index); }

    // One row's parts, in place. The views live until the row changes.
    QByteArrayView caption(std::size_t index) const;
    qsizetype subItemCount(std::size_t index) const;
    QByteArrayView subItem(std::size_t index, qsizetype sub) const;
    // Calls f(view) for each sub-item of the row, in order (cheaper than subItem() by index
    // for a row of many).
    template <typename F> void forEachSubItem(std::size_t index, F f) const;
    // The first sub-item, or an empty view for a row without one.
    QByteArrayView path(std::size_t index) const;
    std::int16_t subItemImage(std::size_t index, qsizetype sub) const;
    std::int32_t imageIndex(std::size_t index) const;
    std::int32_t stateIndex(std::size_t index) const;
    std::int32_t overlayIndex(std::size_t index) const;
    std::int32_t data(std::size_t index) const;

    void reserve(std::size_t count) { rows_.reserve(count); }
    void clear() { rows_.clear(); }
    // A missing sub-item image index is kept as -1.
    void push_back(const PlaylistEntry& row);
    // A row as the program makes it for a track: this caption, the path as its one sub-item,
    // no images, no data.
    void appendTrack(QByteArrayView caption, QByteArrayView path);
    // A row of any shape, its sub-items given by `nextSubItem` (called `subCount` times, in
    // order), so a row of very many sub-items is never held twice.
    struct Fields {
        QByteArrayView caption;
        std::int32_t imageIndex = 0;
        std::int32_t stateIndex = -1;
        std::int32_t overlayIndex = -1;
        std::int32_t data = 0;
    };
    template <typename Next>
    void appendRow(const Fields& fields, std::uint32_t subCount, Next nextSubItem);
    void setSubItemImage(std::size_t index, qsizetype sub, std::int16_t image);
    void insert(std::size_t index, const PlaylistEntry& row);
    void set(std::size_t index, const PlaylistEntry& row);
    // Removes rows first..last (inclusive).
    void erase(std::size_t first, std::size_t last);
    // Removes the rows at `indexes` (ascending) in one pass.
    void removeSorted(const std::vector<int>& indexes);
    // New position i gets the row that stood at order[i] (a permutation).
    void rearrange(const std::vector<int>& order);

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = PlaylistEntry;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = PlaylistEntry;
        const_iterator() = default;
        const_iterator(const PlaylistRows* rows, std::size_t index) : rows_(rows), index_(index) {}
        PlaylistEntry operator*() const { return rows_->at(index_); }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++index_;
            return old;
        }
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }

    private:
        const PlaylistRows* rows_ = nullptr;
        std::size_t index_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    friend bool operator==(const PlaylistRows& a, const PlaylistRows& b);
    friend bool operator==(const PlaylistRows& a, const std::vector<PlaylistEntry>& b);

    // What one row costs beyond its texts (for the benchmarks).
    static constexpr std::size_t kRowRecordSize = 24;

private:
    struct Extras;
    struct Row {
        std::unique_ptr<char[]> texts; // the caption unless it is the path's tail, then the path
        std::uint32_t captionSize = 0; // with kCaptionIsTail when it is the path's tail
        std::uint32_t pathSize = 0;    // 0 with extras: the sub-items are there
        std::unique_ptr<Extras> extras;
    };
    static constexpr std::uint32_t kCaptionIsTail = 0x80000000u;

    static Row makePlain(QByteArrayView caption, QByteArrayView path);
    static Row makeRow(const PlaylistEntry& entry);
    static Row copyOf(const Row& row);
    static void addSubItem(Extras& extras, QByteArrayView text);
    static qsizetype unpackLength(const QByteArray& packed, qsizetype& at);
    static Row withExtras(const Fields& fields);

    std::vector<Row> rows_;
};

// The part of a row that only rows from other programs' files have.
struct PlaylistRows::Extras {
    std::int32_t imageIndex = 0;
    std::int32_t stateIndex = -1;
    std::int32_t overlayIndex = -1;
    std::int32_t data = 0;
    std::uint32_t subCount = 0;
    QByteArray subItems; // each: its length (7 bits a byte, low bits first), then its bytes
    QByteArray images;   // 16-bit each, in sub-item order; empty while every one is -1
};

template <typename Next>
void PlaylistRows::appendRow(const Fields& fields, std::uint32_t subCount, Next nextSubItem) {
    if (subCount == 1 && fields.imageIndex == 0 && fields.stateIndex == -1 &&
        fields.overlayIndex == -1 && fields.data == 0) {
        const QByteArrayView path = nextSubItem();
        rows_.push_back(makePlain(fields.caption, path));
        return;
    }
    Row row = withExtras(fields);
    for (std::uint32_t s = 0; s < subCount; ++s) {
        addSubItem(*row.extras, nextSubItem());
    }
    rows_.push_back(std::move(row));
}

template <typename F> void PlaylistRows::forEachSubItem(std::size_t index, F f) const {
    const Row& row = rows_.at(index);
    if (!row.extras) {
        f(subItem(index, 0));
        return;
    }
    const QByteArray& packed = row.extras->subItems;
    qsizetype at = 0;
    for (std::uint32_t s = 0; s < row.extras->subCount; ++s) {
        const qsizetype length = unpackLength(packed, at);
        f(QByteArrayView(packed.constData() + at, length));
        at += length;
    }
}
