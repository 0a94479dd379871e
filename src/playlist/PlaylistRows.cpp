/*
 * Converts PlaylistEntry values to compact Row records and back. A row has one of two forms. The
 * plain form keeps only a text buffer holding the path, with the caption stored in front of it
 * unless it is the path's tail. The extras form keeps the caption in the text buffer and its
 * sub-items length-prefixed in an Extras block. makeRow, makePlain and appendRow choose the form;
 * every reader branches on row.extras; at() rebuilds an entry from the readers, so both forms read
 * back the same values.
 */
#include "playlist/PlaylistRows.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {

// Both copies together fill every byte, so the buffer is not zeroed; a total of zero gives no
// buffer, so readers must go by the stored sizes, never the pointer.
std::unique_ptr<char[]> copyBytes(QByteArrayView first, QByteArrayView second = {}) {
    const qsizetype size = first.size() + second.size();
    if (size == 0) {
        return nullptr;
    }
    auto bytes = std::make_unique_for_overwrite<char[]>(std::size_t(size));
    // An empty view may carry a null data pointer, which memcpy must not be given even with size
    // 0.
    if (!first.isEmpty()) {
        std::memcpy(bytes.get(), first.data(), std::size_t(first.size()));
    }
    if (!second.isEmpty()) {
        std::memcpy(bytes.get() + first.size(), second.data(), std::size_t(second.size()));
    }
    return bytes;
}

} // namespace

// Reads one packed length at `at` and moves past it.
qsizetype PlaylistRows::unpackLength(const QByteArray& packed, qsizetype& at) {
    qsizetype length = 0;
    // This is the reverse of addSubItem: each byte gives 7 bits, lowest first, and a clear top bit
    // ends the length, so bytes 0xAC 0x02 give 44 | 2 << 7 = 300. `at` must point at a length that
    // addSubItem wrote.
    for (int shift = 0;; shift += 7) {
        const auto byte = std::uint8_t(packed[at++]);
        length |= qsizetype(byte & 0x7F) << shift;
        if (!(byte & 0x80)) {
            return length;
        }
    }
}

namespace {

// True when the entry holds nothing the plain form cannot give back: one sub-item and the defaults
// the readers report for a row without extras. Image indexes past the first belong to no sub-item
// and are not looked at.
bool isPlain(const PlaylistEntry& entry) {
    return entry.subItems.size() == 1 && entry.imageIndex == 0 && entry.stateIndex == -1 &&
           entry.overlayIndex == -1 && entry.data == 0 &&
           (entry.subItemImages.isEmpty() || entry.subItemImages.first() == -1);
}

} // namespace

// Each entry goes through push_back, so the form is chosen exactly as for single appends.
PlaylistRows::PlaylistRows(const std::vector<PlaylistEntry>& rows) {
    rows_.reserve(rows.size());
    for (const PlaylistEntry& row : rows) {
        push_back(row);
    }
}

PlaylistRows::PlaylistRows(std::initializer_list<PlaylistEntry> rows) {
    rows_.reserve(rows.size());
    for (const PlaylistEntry& row : rows) {
        push_back(row);
    }
}

// Row owns its buffers through unique_ptr, so every row is duplicated by copyOf.
PlaylistRows::PlaylistRows(const PlaylistRows& other) {
    rows_.reserve(other.rows_.size());
    for (const Row& row : other.rows_) {
        rows_.push_back(copyOf(row));
    }
}

PlaylistRows& PlaylistRows::operator=(const PlaylistRows& other) {
    // Copy first, then move in: if the copy throws, this list stays as it was.
    if (this != &other) {
        PlaylistRows copy(other);
        *this = std::move(copy);
    }
    return *this;
}

PlaylistRows::~PlaylistRows() = default;

// The caption is stored only when it is not a suffix of the path. For path "/music/a.mp3" (12
// bytes) and caption "a.mp3", only the 12 path bytes are kept, with captionSize 5 |
// kCaptionIsTail, and caption() starts at 12 - 5 = 7. Otherwise the buffer is the caption, then
// the path.
PlaylistRows::Row PlaylistRows::makePlain(QByteArrayView caption, QByteArrayView path) {
    Row row;
    row.pathSize = std::uint32_t(path.size());
    if (path.endsWith(caption)) {
        row.captionSize = std::uint32_t(caption.size()) | kCaptionIsTail;
        row.texts = copyBytes(path);
    } else {
        row.captionSize = std::uint32_t(caption.size());
        row.texts = copyBytes(caption, path);
    }
    return row;
}

// Starts a row in the extras form: texts hold the caption alone and pathSize stays 0, because the
// sub-items are added to the extras afterwards by addSubItem.
PlaylistRows::Row PlaylistRows::withExtras(const Fields& fields) {
    Row row;
    row.captionSize = std::uint32_t(fields.caption.size());
    row.texts = copyBytes(fields.caption);
    row.extras = std::make_unique<Extras>();
    row.extras->imageIndex = fields.imageIndex;
    row.extras->stateIndex = fields.stateIndex;
    row.extras->overlayIndex = fields.overlayIndex;
    row.extras->data = fields.data;
    return row;
}

void PlaylistRows::addSubItem(Extras& extras, QByteArrayView text) {
    // Writes the length 7 bits per byte, lowest first, with the top bit set on every byte but the
    // last: 300 becomes 0xAC (44 with the bit), then 0x02.
    for (auto length = std::uint64_t(text.size());; length >>= 7) {
        const auto low = char(length & 0x7F);
        if (length < 0x80) {
            extras.subItems.append(low);
            break;
        }
        extras.subItems.append(char(low | 0x80));
    }
    extras.subItems.append(text.data(), text.size());
    // The packed bytes carry no count of their own; readers loop to subCount.
    ++extras.subCount;
}

PlaylistRows::Row PlaylistRows::makeRow(const PlaylistEntry& entry) {
    if (isPlain(entry)) {
        return makePlain(entry.caption, entry.subItems.first());
    }
    Row row = withExtras(
        {entry.caption, entry.imageIndex, entry.stateIndex, entry.overlayIndex, entry.data});
    for (const QByteArray& sub : entry.subItems) {
        addSubItem(*row.extras, sub);
    }
    // Only image indexes of existing sub-items count. The block is made only when one of them is
    // not -1. It is pre-filled with 0xFF bytes, which read as -1 in 16 bits, so sub-items without
    // a given index read -1.
    const qsizetype images = std::min(entry.subItemImages.size(), entry.subItems.size());
    if (std::any_of(entry.subItemImages.begin(), entry.subItemImages.begin() + images,
                    [](std::int16_t image) { return image != -1; })) {
        row.extras->images = QByteArray(2 * entry.subItems.size(), char(0xFF));
        for (qsizetype i = 0; i < images; ++i) {
            qToLittleEndian(entry.subItemImages[i], row.extras->images.data() + 2 * i);
        }
    }
    return row;
}

// The buffer size follows the form: with kCaptionIsTail only the path is held, otherwise caption
// plus path. An extras row has pathSize 0, so its buffer is the caption alone.
PlaylistRows::Row PlaylistRows::copyOf(const Row& row) {
    Row copy;
    copy.captionSize = row.captionSize;
    copy.pathSize = row.pathSize;
    const std::size_t size =
        (row.captionSize & kCaptionIsTail ? 0 : row.captionSize) + std::size_t(row.pathSize);
    copy.texts = copyBytes(QByteArrayView(row.texts.get(), qsizetype(size)));
    if (row.extras) {
        copy.extras = std::make_unique<Extras>(*row.extras);
    }
    return copy;
}

QByteArrayView PlaylistRows::caption(std::size_t index) const {
    const Row& row = rows_.at(index);
    // In the tail form the caption is the last `size` bytes of the path buffer.
    if (row.captionSize & kCaptionIsTail) {
        const std::uint32_t size = row.captionSize & ~kCaptionIsTail;
        return {row.texts.get() + (row.pathSize - size), qsizetype(size)};
    }
    return {row.texts.get(), qsizetype(row.captionSize)};
}

qsizetype PlaylistRows::subItemCount(std::size_t index) const {
    const Row& row = rows_.at(index);
    return row.extras ? qsizetype(row.extras->subCount) : 1;
}

QByteArrayView PlaylistRows::subItem(std::size_t index, qsizetype sub) const {
    const Row& row = rows_.at(index);
    // A row without extras has exactly one sub-item, the path after any stored caption, so `sub`
    // is not consulted.
    if (!row.extras) {
        const std::uint32_t own = row.captionSize & kCaptionIsTail ? 0 : row.captionSize;
        return {row.texts.get() + own, qsizetype(row.pathSize)};
    }
    const QByteArray& packed = row.extras->subItems;
    qsizetype at = 0;
    // Lengths are walked from the start, so sub-item n costs n steps, and `sub` must be below
    // subItemCount().
    for (qsizetype s = 0;; ++s) {
        const qsizetype length = unpackLength(packed, at);
        if (s == sub) {
            return {packed.constData() + at, length};
        }
        at += length;
    }
}

QByteArrayView PlaylistRows::path(std::size_t index) const {
    // An extras row may have zero sub-items, which gives the empty view.
    return subItemCount(index) > 0 ? subItem(index, 0) : QByteArrayView();
}

std::int16_t PlaylistRows::subItemImage(std::size_t index, qsizetype sub) const {
    const Row& row = rows_.at(index);
    // A row that never got an images block reads -1 for each sub-item. Otherwise the block holds
    // one 16-bit value per sub-item, so `sub` must be below the sub-item count.
    if (!row.extras || row.extras->images.isEmpty()) {
        return -1;
    }
    return qFromLittleEndian<std::int16_t>(row.extras->images.constData() + 2 * sub);
}

std::int32_t PlaylistRows::imageIndex(std::size_t index) const {
    const Row& row = rows_.at(index);
    // These value readers report the same defaults isPlain requires, so a plain row reads back as
    // the entry that made it.
    return row.extras ? row.extras->imageIndex : 0;
}

std::int32_t PlaylistRows::stateIndex(std::size_t index) const {
    const Row& row = rows_.at(index);
    return row.extras ? row.extras->stateIndex : -1;
}

std::int32_t PlaylistRows::overlayIndex(std::size_t index) const {
    const Row& row = rows_.at(index);
    return row.extras ? row.extras->overlayIndex : -1;
}

std::int32_t PlaylistRows::data(std::size_t index) const {
    const Row& row = rows_.at(index);
    return row.extras ? row.extras->data : 0;
}

PlaylistEntry PlaylistRows::at(std::size_t index) const {
    PlaylistEntry entry;
    entry.caption = caption(index).toByteArray();
    const qsizetype count = subItemCount(index);
    entry.subItems.reserve(count);
    entry.subItemImages.reserve(count);
    forEachSubItem(index, [&](QByteArrayView sub) {
        // The image is read before the text is appended, so entry.subItems.size() is still this
        // sub-item's index.
        entry.subItemImages.append(subItemImage(index, entry.subItems.size()));
        entry.subItems.append(sub.toByteArray());
    });
    entry.imageIndex = imageIndex(index);
    entry.stateIndex = stateIndex(index);
    entry.overlayIndex = overlayIndex(index);
    entry.data = data(index);
    return entry;
}

void PlaylistRows::push_back(const PlaylistEntry& row) {
    rows_.push_back(makeRow(row));
}

void PlaylistRows::appendTrack(QByteArrayView caption, QByteArrayView path) {
    // Skips building a PlaylistEntry: the caption and path are copied once, straight into the
    // row's buffer.
    rows_.push_back(makePlain(caption, path));
}

void PlaylistRows::setSubItemImage(std::size_t index, qsizetype sub, std::int16_t image) {
    Row& row = rows_.at(index);
    // Setting -1 on a row without an images block changes nothing, since every image already reads
    // -1, so the row keeps its smaller form.
    if (sub < 0 || sub >= subItemCount(index) ||
        (image == -1 && (!row.extras || row.extras->images.isEmpty()))) {
        return;
    }
    if (!row.extras) {
        // A plain row is rebuilt in the extras form, with the same caption and its path as the
        // only sub-item. The path is copied out first because the old buffer is freed when `row`
        // is overwritten.
        const QByteArray path = this->path(index).toByteArray();
        Row full = withExtras({caption(index)});
        addSubItem(*full.extras, path);
        row = std::move(full);
    }
    if (row.extras->images.isEmpty()) {
        // On the first non-default image, the block is made with every entry -1, then one entry is
        // set.
        row.extras->images = QByteArray(2 * qsizetype(row.extras->subCount), char(0xFF));
    }
    qToLittleEndian(image, row.extras->images.data() + 2 * sub);
}

void PlaylistRows::insert(std::size_t index, const PlaylistEntry& row) {
    rows_.insert(rows_.begin() + std::ptrdiff_t(index), makeRow(row));
}

void PlaylistRows::set(std::size_t index, const PlaylistEntry& row) {
    rows_.at(index) = makeRow(row);
}

void PlaylistRows::erase(std::size_t first, std::size_t last) {
    // `last` is inclusive, hence the + 1.
    rows_.erase(rows_.begin() + std::ptrdiff_t(first), rows_.begin() + std::ptrdiff_t(last) + 1);
}

void PlaylistRows::removeSorted(const std::vector<int>& indexes) {
    // Each kept row moves down once over the removed ones. With five rows and indexes {1, 3}, rows
    // 0, 2 and 4 end at 0, 1 and 2. Only the next index is compared, so `indexes` must be
    // ascending.
    std::size_t next = 0; // the next row to remove, in `indexes`
    std::size_t kept = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (next < indexes.size() && std::size_t(indexes[next]) == i) {
            ++next;
            continue;
        }
        if (kept != i) {
            rows_[kept] = std::move(rows_[i]);
        }
        ++kept;
    }
    rows_.resize(kept);
}

void PlaylistRows::rearrange(const std::vector<int>& order) {
    // When `order` is a permutation, each old row is moved exactly once; the emptied records are
    // dropped with the old vector.
    std::vector<Row> rows;
    rows.reserve(order.size());
    for (const int from : order) {
        rows.push_back(std::move(rows_[std::size_t(from)]));
    }
    rows_ = std::move(rows);
}

// Decoded rows are compared, so a plain row equals an extras row with one sub-item and default
// values.
bool operator==(const PlaylistRows& a, const PlaylistRows& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a.at(i) != b.at(i)) {
            return false;
        }
    }
    return true;
}

bool operator==(const PlaylistRows& a, const std::vector<PlaylistEntry>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        PlaylistEntry expected = b[i];
        // A row keeps one image index per sub-item; one that was not given is -1.
        expected.subItemImages.resize(expected.subItems.size(), -1);
        if (a.at(i) != expected) {
            return false;
        }
    }
    return true;
}
