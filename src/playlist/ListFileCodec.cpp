/*
 * Encodes and decodes playlist files: a header (marker byte, type, NUL-terminated name, flags,
 * data size), then a signature and a tagged property stream with the list's place, colours,
 * columns, fixed look settings and a binary rows block. Writer appends little-endian values and
 * picks the narrowest integer or text tag for each; Reader walks the bytes, checking bounds on
 * every take, and throws ReadStop at the first problem. DecodeListFile catches that stop, so
 * whatever reached ListFileRead before it stays, with the message and file offset attached.
 * EncodeListFile sizes the rows block first, because its length precedes it.
 */
#include "playlist/ListFileCodec.h"

#include "framework/Exception.h"
#include "framework/LargeBuffer.h"

#include <QtEndian>
#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// The first byte of the file; readFile rejects a file that starts with anything else.
constexpr std::uint8_t kHeaderMarker = 0xFF;
constexpr std::uint16_t kResourceType = 10;
constexpr std::uint16_t kMemoryFlags = 0x1030;
// Written into the header followed by a NUL; the reader skips whatever name is there, up to its
// NUL within the first kHeaderWindow bytes.
constexpr QByteArrayView kResourceName = "TLISTVIEW";
// The four bytes right after the header; readFile compares them exactly.
constexpr QByteArrayView kSignature = "TPF0";
// The class and component names are written after the signature; the reader skips both without
// checking them.
constexpr QByteArrayView kClassName = "TListView";
constexpr QByteArrayView kComponentName = "ListView1";
// The header is looked for in the first bytes only (a resource name is at most 63 characters).
constexpr qsizetype kHeaderWindow = 79;
// The fixed part of a row record: image, state and overlay index, sub-item count, data value.
constexpr qsizetype kRowFixedSize = 20;
// The rows block begins with its own size and the row count, four bytes each.
constexpr qsizetype kRowsBlockHeader = 8;
// Every text written with a length byte is cut to this many bytes; CountRowsCutByEncoding counts
// the rows this affects.
constexpr int kShortTextMax = 255;
// A new column's width; a column of this width is stored without a "Width" entry.
constexpr int kNewColumnWidth = 50;

// The names of the list's properties, as the reader looks them up (in any case) and the writer
// writes them; "Caption" and "Width" are also the names of a column's.
namespace property {
constexpr QByteArrayView kLeft = "Left";
constexpr QByteArrayView kTop = "Top";
constexpr QByteArrayView kWidth = "Width";
constexpr QByteArrayView kHeight = "Height";
constexpr QByteArrayView kBevelInner = "BevelInner";
constexpr QByteArrayView kBevelOuter = "BevelOuter";
constexpr QByteArrayView kBevelKind = "BevelKind";
constexpr QByteArrayView kBorderStyle = "BorderStyle";
constexpr QByteArrayView kColor = "Color";
constexpr QByteArrayView kColumns = "Columns";
constexpr QByteArrayView kCaption = "Caption";
constexpr QByteArrayView kDragMode = "DragMode";
constexpr QByteArrayView kFontCharset = "Font.Charset";
constexpr QByteArrayView kFontColor = "Font.Color";
constexpr QByteArrayView kFontHeight = "Font.Height";
constexpr QByteArrayView kFontName = "Font.Name";
constexpr QByteArrayView kFontStyle = "Font.Style";
constexpr QByteArrayView kFlatScrollBars = "FlatScrollBars";
constexpr QByteArrayView kFullDrag = "FullDrag";
constexpr QByteArrayView kItemsData = "Items.Data";
constexpr QByteArrayView kMultiSelect = "MultiSelect";
constexpr QByteArrayView kReadOnly = "ReadOnly";
constexpr QByteArrayView kRowSelect = "RowSelect";
constexpr QByteArrayView kParentFont = "ParentFont";
constexpr QByteArrayView kTabOrder = "TabOrder";
constexpr QByteArrayView kViewStyle = "ViewStyle";
} // namespace property

// The type byte in front of each value; kEnd also closes property lists, collections and their
// items. Any other tag is rejected wherever a tag is checked.
enum Tag : std::uint8_t {
    kEnd = 0,
    kItem = 1,
    kInt8 = 2,
    kInt16 = 3,
    kInt32 = 4,
    kShortString = 6,
    kIdent = 7,
    kFalse = 8,
    kTrue = 9,
    kBinary = 10,
    kSet = 11,
    kLongString = 12,
    kCollection = 14,
    kWideString = 18,
    kUtf8String = 20,
};

// ---------------------------------------------------------------------------------------
// Writing

class Writer {
public:
    // The caller passes the expected size so that a large list's buffer is allocated once rather
    // than grown step by step.
    explicit Writer(qsizetype reserve) {
        bytes_.reserve(reserve);
        AdviseLargeBuffer(bytes_.data(), bytes_.capacity());
    }

    QByteArray& bytes() { return bytes_; }

    void u8(std::uint8_t value) { bytes_.append(char(value)); }
    void u16(std::uint16_t value) {
        char raw[2];
        qToLittleEndian(value, raw);
        bytes_.append(raw, 2);
    }
    void i32(std::int32_t value) {
        char raw[4];
        qToLittleEndian(value, raw);
        bytes_.append(raw, 4);
    }
    void raw(QByteArrayView data) { bytes_.append(data.data(), data.size()); }
    // A length byte and at most 255 bytes of `text`.
    void shortText(QByteArrayView text) {
        const qsizetype size = std::min<qsizetype>(text.size(), kShortTextMax);
        u8(std::uint8_t(size));
        raw(text.first(size));
    }

    void name(QByteArrayView propertyName) { shortText(propertyName); }

    void integer(std::int32_t value) {
        // Example: 100 is written as kInt8 and one byte, 1000 as kInt16 and two, 70000 as kInt32
        // and four; negative values use the two's complement of the chosen width.
        if (value >= -128 && value <= 127) {
            u8(kInt8);
            u8(std::uint8_t(std::int8_t(value)));
        } else if (value >= -32768 && value <= 32767) {
            u8(kInt16);
            u16(std::uint16_t(std::int16_t(value)));
        } else {
            u8(kInt32);
            i32(value);
        }
    }
    void ident(QByteArrayView identifier) {
        u8(kIdent);
        shortText(identifier);
    }
    void boolean(bool value) { u8(value ? kTrue : kFalse); }
    void colour(Colour value) {
        // Colours with a name are written as identifiers, others as plain integers; readColour
        // accepts both forms.
        if (const char* colourName = ColourNameOf(value)) {
            ident(colourName);
        } else {
            integer(value);
        }
    }
    // Plain ASCII: tag 6 below 256 bytes, tag 12 from there on. Otherwise UTF-8 (tag 20) when
    // that is shorter than twice the UTF-16 length, UTF-16 (tag 18) when it is not.
    void text(QByteArrayView utf8) {
        const bool ascii = std::all_of(utf8.begin(), utf8.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii && utf8.size() <= kShortTextMax) {
            u8(kShortString);
            shortText(utf8);
            return;
        }
        if (ascii) {
            u8(kLongString);
            i32(std::int32_t(utf8.size()));
            raw(utf8);
            return;
        }
        const QString wide = QString::fromUtf8(utf8);
        const QByteArray encoded = wide.toUtf8();
        // Example: "aé" is 3 UTF-8 bytes against 4 UTF-16 bytes, so UTF-8; "日本" is 6 UTF-8 bytes
        // against 4, so UTF-16.
        if (encoded.size() < 2 * wide.size()) {
            u8(kUtf8String);
            i32(std::int32_t(encoded.size()));
            raw(encoded);
            return;
        }
        u8(kWideString);
        i32(std::int32_t(wide.size()));
        for (const QChar unit : wide) {
            u16(unit.unicode());
        }
    }

private:
    QByteArray bytes_;
};

// Matches the cut shortText makes, so the size computed ahead equals the bytes writeRowsBlock
// writes.
qsizetype cutSize(QByteArrayView text) {
    return std::min<qsizetype>(text.size(), kShortTextMax);
}

// The size of the rows block: 8, then per row 21 + caption + (3 + sub-item) per sub-item
// (its length byte and its image index at the end of the block).
qint64 rowsBlockSize(const PlaylistRows& rows) {
    // Example: one row with caption "abc" and sub-items "x" and "": 8 + (21 + 3) + (3 + 1) + (3 +
    // 0) = 39 bytes.
    qint64 size = kRowsBlockHeader;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        size += kRowFixedSize + 1 + cutSize(rows.caption(r));
        rows.forEachSubItem(r, [&size](QByteArrayView sub) { size += 3 + cutSize(sub); });
    }
    return size;
}

// All row records come first, then every sub-item image index in one run, row by row; readRows
// expects the same order.
void writeRowsBlock(Writer& out, const PlaylistRows& rows, std::int32_t size) {
    out.i32(size);
    out.i32(std::int32_t(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const qsizetype count = rows.subItemCount(r);
        out.i32(rows.imageIndex(r));
        out.i32(rows.stateIndex(r));
        out.i32(rows.overlayIndex(r));
        out.i32(std::int32_t(count));
        out.i32(rows.data(r));
        out.shortText(rows.caption(r));
        rows.forEachSubItem(r, [&out](QByteArrayView sub) { out.shortText(sub); });
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (qsizetype s = 0, count = rows.subItemCount(r); s < count; ++s) {
            out.u16(std::uint16_t(rows.subItemImage(r, s)));
        }
    }
}

// ---------------------------------------------------------------------------------------
// Reading

struct ReadStop {
    // Thrown by Reader::fail and caught only in DecodeListFile, which copies the message and file
    // offset into the result.
    QString message;
    qsizetype offset;
};

// A cursor over the file's bytes. Every read first checks that the bytes are there.
class Reader {
public:
    Reader(QByteArrayView bytes, qsizetype base) : bytes_(bytes), base_(base) {}

    // Adds base_ so that a reader over the rows block reports positions within the whole file.
    qsizetype offset() const { return base_ + pos_; }
    qsizetype remaining() const { return bytes_.size() - pos_; }

    [[noreturn]] void fail(const QString& message) const { throw ReadStop{message, offset()}; }

    QByteArrayView take(qint64 count) {
        // Both a negative count and one past the end stop the read, so no view reaches outside the
        // bytes.
        if (count < 0 || count > remaining()) {
            fail(QStringLiteral("The file ends too early"));
        }
        const QByteArrayView view = bytes_.sliced(pos_, qsizetype(count));
        pos_ += qsizetype(count);
        return view;
    }
    std::uint8_t u8() { return std::uint8_t(take(1)[0]); }
    std::int16_t i16() { return qFromLittleEndian<std::int16_t>(take(2).data()); }
    std::int32_t i32() { return qFromLittleEndian<std::int32_t>(take(4).data()); }
    std::uint32_t u32() { return qFromLittleEndian<std::uint32_t>(take(4).data()); }
    QByteArrayView shortText() { return take(u8()); }

private:
    QByteArrayView bytes_;
    qsizetype base_; // file offset of bytes_[0], for the messages
    qsizetype pos_ = 0;
};

[[noreturn]] void wrongKind(const Reader& in, QByteArrayView property) {
    in.fail(QStringLiteral("Invalid property value of %1").arg(QString::fromLatin1(property)));
}

std::int32_t readInteger(Reader& in, std::uint8_t tag, QByteArrayView property) {
    switch (tag) {
    case kInt8:
        // The int8_t cast sign-extends: the byte 0xFF reads as -1.
        return std::int8_t(in.u8());
    case kInt16:
        return in.i16();
    case kInt32:
        return in.i32();
    default:
        wrongKind(in, property);
    }
}

// Any text tag, as the list's byte texts (UTF-8).
QByteArray readText(Reader& in, std::uint8_t tag, QByteArrayView property) {
    switch (tag) {
    case kShortString:
        return in.shortText().toByteArray();
    case kLongString:
    case kUtf8String:
        // The length is read as unsigned, so a value larger than the bytes left stops the read
        // instead of turning negative.
        return in.take(in.u32()).toByteArray();
    case kWideString: {
        // Multiplied as qint64 so that a unit count near 2^32 cannot overflow before take checks
        // it.
        const QByteArrayView units = in.take(qint64(in.u32()) * 2);
        QString wide(units.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < wide.size(); ++i) {
            wide[i] = QChar(qFromLittleEndian<std::uint16_t>(units.data() + 2 * i));
        }
        return wide.toUtf8();
    }
    default:
        wrongKind(in, property);
    }
}

Colour readColour(Reader& in, std::uint8_t tag, QByteArrayView property) {
    if (tag == kIdent) {
        // An identifier that names no known colour is an error, not a default.
        const std::optional<Colour> named = ColourByName(in.shortText());
        if (!named) {
            wrongKind(in, property);
        }
        return *named;
    }
    return readInteger(in, tag, property);
}

void readIdent(Reader& in, std::uint8_t tag, QByteArrayView property) {
    if (tag != kIdent) {
        wrongKind(in, property);
    }
    // The identifier is read only to move past it; these properties are fixed on the list and
    // nothing from them is kept.
    in.shortText();
}

void readBoolean(Reader& in, std::uint8_t tag, QByteArrayView property) {
    // A boolean's value is the tag itself, so nothing more is read.
    if (tag != kFalse && tag != kTrue) {
        wrongKind(in, property);
    }
}

void readSet(Reader& in, std::uint8_t tag, QByteArrayView property) {
    if (tag != kSet) {
        wrongKind(in, property);
    }
    // A set's element names follow until an empty one; they are skipped.
    while (!in.shortText().isEmpty()) {
    }
}

// "Columns": the columns are replaced at the first item; an empty collection changes nothing.
void readColumns(Reader& in, std::uint8_t tag, ListFileRead& out) {
    if (tag != kCollection) {
        wrongKind(in, property::kColumns);
    }
    bool first = true;
    for (std::uint8_t marker = in.u8(); marker != kEnd; marker = in.u8()) {
        if (marker != kItem) {
            in.fail(QStringLiteral("Invalid collection item"));
        }
        if (first) {
            out.columns.emplace();
            first = false;
        }
        // Items beyond the list's columns are read into a column that is not kept.
        ListColumn dropped;
        ListColumn* column = &dropped;
        if (out.columns->size() < kMaxListColumns) {
            out.columns->append(ListColumn{QByteArray(), kNewColumnWidth});
            column = &out.columns->back();
        }
        // Each item's properties run until a zero length byte; only Caption and Width are allowed,
        // and a column without Width keeps 50.
        for (std::uint8_t length = in.u8(); length != 0; length = in.u8()) {
            const QByteArrayView name = in.take(length);
            const std::uint8_t valueTag = in.u8();
            if (name.compare(property::kCaption, Qt::CaseInsensitive) == 0) {
                column->caption = readText(in, valueTag, name);
            } else if (name.compare(property::kWidth, Qt::CaseInsensitive) == 0) {
                column->width = readInteger(in, valueTag, name);
            } else {
                in.fail(
                    QStringLiteral("Property %1 does not exist").arg(QString::fromLatin1(name)));
            }
        }
    }
}

// The rows block of "Items.Data", read within `block` only. The list's rows are removed
// first; each complete row record then adds a row.
void readRows(QByteArrayView block, qsizetype blockOffset, ListFileRead& out) {
    out.rows.emplace();
    PlaylistRows& rows = *out.rows;
    Reader head(block, blockOffset);
    const std::int32_t size = head.i32();
    // The size counts its own four bytes and the count's, so less than 8 cannot hold them; more
    // than the block would reach past it.
    if (size < kRowsBlockHeader || size > block.size()) {
        head.fail(QStringLiteral("Invalid rows block size"));
    }
    // The second reader ends at the declared size, so record reads stop there even when the binary
    // value is longer; it shares the offset base as both start at the block.
    Reader in(block.first(size), blockOffset);
    // Skips the size just checked.
    in.take(4);
    const std::uint32_t count = in.u32();
    // Every record takes at least 21 bytes, so this never reserves more than the block holds.
    rows.reserve(std::min<std::size_t>(count, std::size_t(in.remaining() / (kRowFixedSize + 1))));
    for (std::uint32_t r = 0; r < count; ++r) {
        PlaylistRows::Fields fields;
        fields.imageIndex = in.i32();
        fields.stateIndex = in.i32();
        fields.overlayIndex = in.i32();
        const std::uint32_t subCount = in.u32();
        fields.data = in.i32();
        fields.caption = in.shortText();
        // A record cut short stops the read with ReadStop; rows completed before it remain in
        // out.rows.
        rows.appendRow(fields, subCount, [&in] { return in.shortText(); });
    }
    // The sub-item image indexes, row by row, as far as the block holds them.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (qsizetype s = 0, subCount = rows.subItemCount(r); s < subCount; ++s) {
            // Missing image indexes end the read without an error; the rest are not set here.
            if (in.remaining() < 2) {
                return;
            }
            rows.setSubItemImage(r, s, in.i16());
        }
    }
}

void readItemsData(Reader& in, std::uint8_t tag, ListFileRead& out) {
    if (tag != kBinary) {
        wrongKind(in, property::kItemsData);
    }
    const std::uint32_t length = in.u32();
    // Taken before take(length) so that it points at the block's first byte.
    const qsizetype blockOffset = in.offset();
    readRows(in.take(length), blockOffset, out);
}

void readProperty(Reader& in, QByteArrayView name, ListFileRead& out) {
    const std::uint8_t tag = in.u8();
    const auto is = [&](QByteArrayView candidate) {
        return name.compare(candidate, Qt::CaseInsensitive) == 0;
    };
    // Names compare without regard to case, so "left" and "LEFT" both set the left edge.
    if (is(property::kLeft)) {
        out.left = readInteger(in, tag, name);
    } else if (is(property::kTop)) {
        out.top = readInteger(in, tag, name);
    } else if (is(property::kWidth)) {
        out.width = readInteger(in, tag, name);
    } else if (is(property::kHeight)) {
        out.height = readInteger(in, tag, name);
    } else if (is(property::kColor)) {
        out.color = readColour(in, tag, name);
    } else if (is(property::kFontColor)) {
        out.fontColor = readColour(in, tag, name);
    } else if (is(property::kColumns)) {
        readColumns(in, tag, out);
    } else if (is(property::kItemsData)) {
        readItemsData(in, tag, out);
    } else if (is(property::kBevelInner) || is(property::kBevelOuter) || is(property::kBevelKind) ||
               is(property::kBorderStyle) || is(property::kDragMode) || is(property::kViewStyle)) {
        readIdent(in, tag, name);
    } else if (is(property::kFontCharset)) {
        // Font.Charset is accepted either as an identifier or as an integer.
        if (tag == kIdent) {
            readIdent(in, tag, name);
        } else {
            readInteger(in, tag, name);
        }
    } else if (is(property::kFontHeight) || is(property::kTabOrder)) {
        readInteger(in, tag, name);
    } else if (is(property::kFontName)) {
        readText(in, tag, name);
    } else if (is(property::kFontStyle)) {
        readSet(in, tag, name);
    } else if (is(property::kFlatScrollBars) || is(property::kFullDrag) ||
               is(property::kMultiSelect) || is(property::kReadOnly) || is(property::kRowSelect) ||
               is(property::kParentFont)) {
        readBoolean(in, tag, name);
    } else {
        in.fail(QStringLiteral("Property %1 does not exist").arg(QString::fromLatin1(name)));
    }
}

void readFile(QByteArrayView bytes, ListFileRead& out) {
    Reader in(bytes, 0);
    const QByteArrayView window = bytes.first(std::min(bytes.size(), kHeaderWindow));
    // The first three bytes must be the marker and the resource type; the name then runs to the
    // first NUL within the window.
    if (window.size() < 3 || std::uint8_t(window[0]) != kHeaderMarker ||
        qFromLittleEndian<std::uint16_t>(window.data() + 1) != kResourceType) {
        in.fail(QStringLiteral("Invalid stream format"));
    }
    const qsizetype terminator = window.indexOf('\0', 3);
    if (terminator < 0) {
        in.fail(QStringLiteral("Invalid stream format"));
    }
    // Example: the name "TLISTVIEW" fills bytes 3..11 and its NUL is at 12, so 19 bytes are taken
    // and the signature starts at 19. The stored data size is skipped, not checked.
    in.take(terminator + 1 + 6); // name, its 0 byte, memory flags, data size
    if (in.take(4) != kSignature) {
        in.fail(QStringLiteral("Invalid stream format"));
    }
    in.shortText(); // class name
    in.shortText(); // component name
    for (std::uint8_t length = in.u8(); length != 0; length = in.u8()) {
        const QByteArrayView name = in.take(length);
        readProperty(in, name, out);
    }
    // A second end byte must follow the properties.
    if (in.u8() != kEnd) {
        in.fail(QStringLiteral("The list has no child objects"));
    }
}

} // namespace

QByteArray EncodeListFile(const ListFileLook& look, const PlaylistRows& rows) {
    const qint64 blockSize = rowsBlockSize(rows);
    // Keeps 4096 bytes of room below the int32 maximum for the rest of the stream, whose total
    // size is also stored in 32 bits.
    if (blockSize > std::numeric_limits<std::int32_t>::max() - 4096) {
        throw Exception(QStringLiteral("The list is too large for a playlist file"));
    }

    // The block plus 1024 bytes for the header and the other properties.
    Writer out(qsizetype(blockSize) + 1024);
    out.u8(kHeaderMarker);
    out.u16(kResourceType);
    out.raw(kResourceName);
    out.u8(0);
    out.u16(kMemoryFlags);
    // Remembered so the data size can be written once the stream is complete.
    const qsizetype sizeField = out.bytes().size();
    out.i32(0); // data size, filled in at the end
    const qsizetype streamStart = out.bytes().size();

    out.raw(kSignature);
    out.shortText(kClassName);
    out.shortText(kComponentName);

    out.name(property::kLeft);
    out.integer(look.left);
    out.name(property::kTop);
    out.integer(look.top);
    out.name(property::kWidth);
    out.integer(look.width);
    out.name(property::kHeight);
    out.integer(look.height);
    out.name(property::kBevelInner);
    out.ident("bvNone");
    out.name(property::kBevelOuter);
    out.ident("bvRaised");
    out.name(property::kBevelKind);
    out.ident("bkFlat");
    out.name(property::kBorderStyle);
    out.ident("bsNone");
    // The default window colour is left out; reading such a file sets no colour, and the list
    // keeps its own.
    if (look.color != colours::clWindow) {
        out.name(property::kColor);
        out.colour(look.color);
    }
    out.name(property::kColumns);
    out.u8(kCollection);
    for (const ListColumn& column : look.columns) {
        out.u8(kItem);
        out.name(property::kCaption);
        out.text(column.caption);
        if (column.width != kNewColumnWidth) {
            out.name(property::kWidth);
            out.integer(column.width);
        }
        out.u8(kEnd);
    }
    out.u8(kEnd);
    out.name(property::kDragMode);
    out.ident("dmAutomatic");
    out.name(property::kFontCharset);
    out.ident("DEFAULT_CHARSET");
    out.name(property::kFontColor);
    out.colour(look.fontColor);
    out.name(property::kFontHeight);
    out.integer(look.fontHeight);
    out.name(property::kFontName);
    out.text("MS Sans Serif");
    out.name(property::kFontStyle);
    out.u8(kSet);
    out.u8(0);
    out.name(property::kFlatScrollBars);
    out.boolean(true);
    out.name(property::kFullDrag);
    out.boolean(true);
    // An empty list writes no Items.Data; reading such a file sets no rows, so applyListFileRead
    // leaves the list's rows as they were.
    if (!rows.empty()) {
        out.name(property::kItemsData);
        out.u8(kBinary);
        // The binary value's length, then the block itself, which begins by repeating that size.
        out.i32(std::int32_t(blockSize));
        writeRowsBlock(out, rows, std::int32_t(blockSize));
    }
    out.name(property::kMultiSelect);
    out.boolean(true);
    out.name(property::kReadOnly);
    out.boolean(true);
    out.name(property::kRowSelect);
    out.boolean(true);
    out.name(property::kParentFont);
    out.boolean(false);
    out.name(property::kTabOrder);
    out.integer(1);
    out.name(property::kViewStyle);
    out.ident("vsReport");
    out.u8(kEnd); // end of properties
    out.u8(kEnd); // end of child objects

    QByteArray& bytes = out.bytes();
    // The data size counts from the signature through the last end byte.
    qToLittleEndian(std::int32_t(bytes.size() - streamStart), bytes.data() + sizeField);
    return std::move(bytes);
}

ListFileRead DecodeListFile(QByteArrayView bytes) {
    ListFileRead out;
    // Only ReadStop is caught; any other exception leaves this function.
    try {
        readFile(bytes, out);
    } catch (const ReadStop& stop) {
        out.error = stop.message;
        out.errorOffset = stop.offset;
    }
    // A complete read leaves error empty, which ReadListFile takes as success.
    return out;
}

int CountRowsCutByEncoding(const PlaylistRows& rows) {
    int cut = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // A row counts once when its caption or any sub-item is longer than shortText keeps.
        bool tooLong = rows.caption(r).size() > kShortTextMax;
        rows.forEachSubItem(
            r, [&tooLong](QByteArrayView sub) { tooLong = tooLong || sub.size() > kShortTextMax; });
        cut += tooLong ? 1 : 0;
    }
    return cut;
}
