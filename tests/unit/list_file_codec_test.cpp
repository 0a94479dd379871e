// The playlist file codec: the exact bytes the writer produces, what the reader accepts, and
// how it stops on damaged files.
#include "playlist/ListFileCodec.h"
#include "support/TrackRow.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Each int is cut to one char, so a value from 0 to 255 gives exactly that byte, for example
// bytes({0xF4}) is the single byte F4.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) {
        out.append(char(v));
    }
    return out;
}
// Casts to int16 before writing little-endian, so le16(-1) gives FF FF, the same bytes as 0xFFFF.
QByteArray le16(int v) {
    QByteArray out(2, '\0');
    qToLittleEndian(std::int16_t(v), out.data());
    return out;
}
// Takes int64 so that callers can pass both -1 and 0xFFFFFFFF. Both become FF FF FF FF through the
// uint32 cast.
QByteArray le32(std::int64_t v) {
    QByteArray out(4, '\0');
    qToLittleEndian(std::uint32_t(v), out.data());
    return out;
}
// One length byte followed by the text, so shortText("Name") is the 5 bytes 04 'N' 'a' 'm' 'e'.
QByteArray shortText(QByteArrayView text) {
    return char(text.size()) + text.toByteArray();
}
// A property entry: name, tag, payload.
QByteArray entry(QByteArrayView name, int tag, const QByteArray& payload = {}) {
    // entry("Left", 2, bytes({21})) is 5 + 1 + 1 = 7 bytes, which is the step from offset 43 to 50
    // in the worked example table.
    return shortText(name) + char(tag) + payload;
}
// Tag 7 carries a short text as its value. ident("Color", "clMoneyGreen") is 6 + 1 + 13 = 20
// bytes, the size that the damage cases replace at offset 153.
QByteArray ident(QByteArrayView name, QByteArrayView value) {
    return entry(name, 7, shortText(value));
}

// Both the encoding tests and the decoding tests compare against these two rows, so what is read
// back must equal them exactly.
std::vector<PlaylistEntry> exampleRows() {
    return {TrackRow("a.mp3", "C:\\Music\\a.mp3"), TrackRow("b.wav", "C:\\Music\\b.wav")};
}

// The 580-byte file that the offset-based helpers below splice into, so those helpers depend on
// this exact layout.
QByteArray exampleFile() {
    return EncodeListFile(ListFileLook{}, exampleRows());
}

// Builds a 20-byte fixed part of five 32-bit fields, the fourth being the sub-item count, then the
// caption and each sub-item text. subCount lets a case claim a count that differs from the texts
// actually appended. For example, rowRecord("a", {"/a"}) is 20 + 2 + 3 = 25 bytes.
QByteArray rowRecord(const QByteArray& caption, const QList<QByteArray>& subItems,
                     std::int64_t subCount = -1) {
    // These are the same five fields the worked example holds at offsets 415 and 456.
    QByteArray out = le32(0) + le32(-1) + le32(-1) +
                     le32(subCount < 0 ? subItems.size() : subCount) + le32(0) + shortText(caption);
    for (const QByteArray& sub : subItems) {
        out += shortText(sub);
    }
    return out;
}

// The worked example with its "Items.Data" entry (offsets 391..500) replaced by `entryBytes`.
QByteArray withItemsEntry(const QByteArray& entryBytes) {
    // first(391) keeps everything before the entry, and sliced(501) resumes at "MultiSelect", so
    // the 110 bytes of the old entry (a 16-byte head plus a 94-byte block) are dropped.
    const QByteArray file = exampleFile();
    return file.first(391) + entryBytes + file.sliced(501);
}
QByteArray withRowsBlock(const QByteArray& block) {
    // The outer 32-bit length counts the block's bytes. The block then starts with its own size
    // field, which the reader checks separately.
    return withItemsEntry(entry("Items.Data", 10, le32(block.size()) + block));
}
// The worked example with the property entry that starts at `offset` (`size` bytes) replaced.
QByteArray withEntryAt(qsizetype offset, qsizetype size, const QByteArray& replacement) {
    // Callers pass sizes worked out from the table, for example 43 and 7 for "Left" or 327 and 25
    // for "Font.Name".
    const QByteArray file = exampleFile();
    return file.first(offset) + replacement + file.sliced(offset + size);
}

// One row of the expected layout: where a piece starts and the bytes it must hold.
struct Segment {
    qsizetype offset;
    QByteArray content;
};

// The table walks the whole file in order. Each segment must start where the previous one ended,
// so a wrong length in the table is told apart from a wrong byte in the output.
TEST(ListFileCodec, WritesTheWorkedExampleByteForByte) {
    const std::vector<Segment> segments = {
        {0, bytes({0xFF})},
        {1, le16(10)},
        {3, QByteArray("TLISTVIEW", 10)},
        {13, le16(0x1030)},
        {15, le32(561)},
        {19, "TPF0"},
        {23, shortText("TListView")},
        {33, shortText("ListView1")},
        {43, entry("Left", 2, bytes({21}))},
        {50, entry("Top", 2, bytes({11}))},
        {56, entry("Width", 3, le16(253))},
        {65, entry("Height", 3, le16(134))},
        {75, ident("BevelInner", "bvNone")},
        {94, ident("BevelOuter", "bvRaised")},
        {115, ident("BevelKind", "bkFlat")},
        {133, ident("BorderStyle", "bsNone")},
        {153, ident("Color", "clMoneyGreen")},
        {173, entry("Columns", 14)},
        {182, bytes({1})},
        {183, entry("Caption", 6, shortText("Name"))},
        {197, entry("Width", 3, le16(253))},
        {206, bytes({0})},
        {207, bytes({1})},
        {208, entry("Caption", 6, shortText("Fullpath"))},
        {226, entry("Width", 2, bytes({0}))},
        {234, bytes({0})},
        {235, bytes({0})},
        {236, ident("DragMode", "dmAutomatic")},
        {258, ident("Font.Charset", "DEFAULT_CHARSET")},
        {288, ident("Font.Color", "clWindowText")},
        {313, entry("Font.Height", 2, bytes({0xF4}))},
        {327, entry("Font.Name", 6, shortText("MS Sans Serif"))},
        {352, entry("Font.Style", 11, bytes({0}))},
        {365, entry("FlatScrollBars", 9)},
        {381, entry("FullDrag", 9)},
        {391, entry("Items.Data", 10, le32(94))},
        {407, le32(94)},
        {411, le32(2)},
        {415, le32(0) + le32(-1) + le32(-1) + le32(1) + le32(0)},
        {435, shortText("a.mp3")},
        {441, shortText("C:\\Music\\a.mp3")},
        {456, le32(0) + le32(-1) + le32(-1) + le32(1) + le32(0)},
        {476, shortText("b.wav")},
        {482, shortText("C:\\Music\\b.wav")},
        {497, le16(-1)},
        {499, le16(-1)},
        {501, entry("MultiSelect", 9)},
        {514, entry("ReadOnly", 9)},
        {524, entry("RowSelect", 9)},
        {535, entry("ParentFont", 8)},
        {547, entry("TabOrder", 2, bytes({1}))},
        {558, ident("ViewStyle", "vsReport")},
        {578, bytes({0})},
        {579, bytes({0})},
    };
    const QByteArray file = exampleFile();
    // The 32-bit value at offset 15 is 561, which is 580 - 19, the number of bytes from the "TPF0"
    // signature to the end.
    ASSERT_EQ(file.size(), 580);
    qsizetype expectedOffset = 0;
    for (const Segment& segment : segments) {
        ASSERT_EQ(segment.offset, expectedOffset) << "the table itself has a gap";
        // Comparing the bytes as spaced hex makes a failure show the differing bytes readably.
        EXPECT_EQ(file.mid(segment.offset, segment.content.size()).toHex(' '),
                  segment.content.toHex(' '))
            << "at offset " << segment.offset;
        expectedOffset += segment.content.size();
    }
    // Proves the table covers all 580 bytes, not just a prefix.
    EXPECT_EQ(expectedOffset, 580);
}

TEST(ListFileCodec, ReadsTheWorkedExampleBack) {
    // The failure message carries the error and its offset, so a regression points at the byte
    // where reading stopped.
    const ListFileRead read = DecodeListFile(exampleFile());
    ASSERT_TRUE(read.ok()) << read.error.toStdString() << " at " << read.errorOffset;
    EXPECT_EQ(read.left, 21);
    EXPECT_EQ(read.top, 11);
    EXPECT_EQ(read.width, 253);
    EXPECT_EQ(read.height, 134);
    EXPECT_EQ(read.color, colours::clMoneyGreen);
    EXPECT_EQ(read.fontColor, colours::clWindowText);
    // columns and rows are optional in the result, so their presence is asserted before they are
    // dereferenced.
    ASSERT_TRUE(read.columns);
    EXPECT_EQ(*read.columns, ListFileLook{}.columns);
    ASSERT_TRUE(read.rows);
    EXPECT_EQ(*read.rows, exampleRows());
}

TEST(ListFileCodec, RoundTripsRowsColumnsAndColours) {
    // Each value here needs something beyond the defaults. -5 is negative and 40000 needs a 32-bit
    // tag. 0x00FF8000 has no colour name, so it must go as an integer, and -3 is a negative column
    // width.
    ListFileLook look;
    look.left = -5;
    look.width = 40000;
    look.color = 0x00FF8000; // no name: an integer
    look.fontColor = 1;
    look.columns = {{"Name", 120}, {"Fullpath", 50}, {"Extra", -3}};
    // Sets every per-row index field to values of different signs and sizes, so each one must
    // survive the round trip on its own.
    PlaylistEntry odd;
    odd.caption = "odd";
    odd.subItems = {"/one", "/two"};
    odd.subItemImages = {7, -300};
    odd.imageIndex = -9;
    odd.stateIndex = 100000;
    odd.overlayIndex = 3;
    odd.data = -123456;
    // A row with no sub-items at all, so it has no path.
    PlaylistEntry noPath;
    noPath.caption = "no path";
    PlaylistEntry imaged = TrackRow("i.wav", "/i.wav");
    imaged.subItemImages = {5};
    // The last caption is UTF-8, so a non-ASCII text must come back unchanged.
    const std::vector<PlaylistEntry> rows = {TrackRow("x.mid", "/music/x.mid"), odd, noPath, imaged,
                                             TrackRow("\xc3\xa9.mp3", "/m/\xc3\xa9.mp3")};

    const ListFileRead read = DecodeListFile(EncodeListFile(look, rows));
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    EXPECT_EQ(read.left, -5);
    EXPECT_EQ(read.width, 40000);
    EXPECT_EQ(read.color, 0x00FF8000);
    EXPECT_EQ(read.fontColor, 1);
    EXPECT_EQ(*read.columns, look.columns);
    EXPECT_EQ(*read.rows, rows);
}

TEST(ListFileCodec, CutsLongTextsTo255Bytes) {
    // 256 and 300 bytes are both past the 255 that a one-byte length holds, and both are expected
    // back as their first 255 bytes.
    const QByteArray path = "/" + QByteArray(299, 'p');
    const QByteArray caption = QByteArray(256, 'c');
    const ListFileRead read = DecodeListFile(EncodeListFile({}, {{TrackRow(caption, path)}}));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.rows->at(0).caption, caption.first(255));
    EXPECT_EQ(read.rows->at(0).path(), path.first(255));
}

TEST(ListFileCodec, LeavesOutWhatTheListDoesNotNeed) {
    ListFileLook look;
    // With clWindow as the colour and no rows, neither a "Color" entry nor an "Items.Data" entry
    // is written.
    look.color = colours::clWindow;
    look.columns = {{"Name", 50}};
    const QByteArray file = EncodeListFile(look, {});
    EXPECT_FALSE(file.contains(shortText("Color") + char(7)));
    EXPECT_FALSE(file.contains("Items.Data"));
    // A width of 50 produces no "Width" entry, so the caption is followed at once by the item's
    // end byte and the collection's end byte. Reading back still gives 50.
    EXPECT_TRUE(file.contains(entry("Caption", 6, shortText("Name")) + bytes({0, 0})));
    // The header size must follow the file's real length even when entries are left out.
    EXPECT_EQ(qFromLittleEndian<std::int32_t>(file.constData() + 15), file.size() - 19);

    const ListFileRead read = DecodeListFile(file);
    ASSERT_TRUE(read.ok());
    EXPECT_FALSE(read.color);
    EXPECT_FALSE(read.rows);
    EXPECT_EQ(read.columns->at(0).width, 50);
}

// Each integer goes in the narrowest tag that holds it. Tag 2 covers -128..127, tag 3 covers
// 16-bit values and tag 4 covers the rest. Each pair of cases sits on one edge of a range.
TEST(ListFileCodec, WritesEachValueWithItsSmallestTag) {
    struct Case {
        int value;
        QByteArray expected;
    };
    const std::vector<Case> cases = {
        {-128, entry("Left", 2, bytes({0x80}))}, {127, entry("Left", 2, bytes({0x7F}))},
        {128, entry("Left", 3, le16(128))},      {-32768, entry("Left", 3, le16(-32768))},
        {32768, entry("Left", 4, le32(32768))},  {-32769, entry("Left", 4, le32(-32769))},
    };
    for (const Case& c : cases) {
        ListFileLook look;
        look.left = c.value;
        EXPECT_TRUE(EncodeListFile(look, {}).contains(c.expected)) << c.value;
    }
    struct ColourCase {
        Colour colour;
        QByteArray expected;
    };
    // A colour with a name is written as an ident. Others are written as integers with the same
    // size rule, so 1 takes one byte and 0x00FF8000 takes four.
    const std::vector<ColourCase> colourCases = {
        {1, entry("Color", 2, bytes({1}))},
        {0x00FF8000, entry("Color", 4, le32(0x00FF8000))},
        {0x000000FF, ident("Color", "clRed")},
        {colours::clNone, ident("Color", "clNone")},
    };
    for (const ColourCase& c : colourCases) {
        ListFileLook look;
        look.color = c.colour;
        EXPECT_TRUE(EncodeListFile(look, {}).contains(c.expected)) << c.colour;
    }
}

TEST(ListFileCodec, ChoosesTheTextTagByContent) {
    const QByteArray longAscii(300, 'a');
    struct Case {
        QByteArray caption;
        QByteArray expected;
    };
    // Up to 255 ASCII bytes use tag 6 with a one-byte length. Longer ASCII uses tag 12 with a
    // 32-bit length. Non-ASCII text uses tag 20 (UTF-8 bytes) or tag 18 (UTF-16 units), whichever
    // is shorter.
    const std::vector<Case> cases = {
        {"Name", entry("Caption", 6, shortText("Name"))},
        {longAscii, entry("Caption", 12, le32(300) + longAscii)},
        // "aé": 3 UTF-8 bytes against 2 UTF-16 units, so UTF-8.
        {"a\xc3\xa9", entry("Caption", 20, le32(3) + "a\xc3\xa9")},
        // "é" alone: 2 bytes is not shorter than twice 1 unit, so UTF-16.
        {"\xc3\xa9", entry("Caption", 18, le32(1) + le16(0xE9))},
    };
    for (const Case& c : cases) {
        ListFileLook look;
        look.columns = {{c.caption, 50}};
        const QByteArray file = EncodeListFile(look, {});
        EXPECT_TRUE(file.contains(c.expected)) << c.caption.toStdString();
        const ListFileRead read = DecodeListFile(file);
        ASSERT_TRUE(read.ok());
        // Whatever tag was chosen, reading the file back must return the original UTF-8 caption.
        EXPECT_EQ(read.columns->at(0).caption, c.caption);
    }
}

TEST(ListFileCodec, AcceptsEveryTagItsPropertiesMayComeIn) {
    // Left as 32-bit, Top as 16-bit; colours as names in any case and as integers; a text
    // in UTF-8.
    QByteArray file = exampleFile();
    const auto swap = [&file](const QByteArray& from, const QByteArray& to) {
        // Asserting that the old bytes are present keeps a change in the writer from silently
        // turning a swap into a no-op.
        ASSERT_TRUE(file.contains(from));
        file.replace(from, to);
    };
    swap(entry("Left", 2, bytes({21})), entry("Left", 4, le32(21)));
    swap(entry("Top", 2, bytes({11})), entry("Top", 3, le16(11)));
    swap(ident("Color", "clMoneyGreen"), ident("Color", "CLMONEYGREEN"));
    swap(ident("Font.Color", "clWindowText"), entry("Font.Color", 4, le32(0x00FF8000)));
    swap(entry("Font.Name", 6, shortText("MS Sans Serif")),
         entry("Font.Name", 20, le32(13) + "MS Sans Serif"));
    file[15] = 'x'; // the header's data size is not looked at

    const ListFileRead read = DecodeListFile(file);
    ASSERT_TRUE(read.ok()) << read.error.toStdString() << " at " << read.errorOffset;
    EXPECT_EQ(read.left, 21);
    EXPECT_EQ(read.top, 11);
    EXPECT_EQ(read.color, colours::clMoneyGreen);
    EXPECT_EQ(read.fontColor, 0x00FF8000);
    EXPECT_EQ(*read.rows, exampleRows());
}

TEST(ListFileCodec, ReadsRowsBlocksWithAndWithoutImageIndexes) {
    // Three records: "a" with one sub-item, "b" with two and "none" with none. The image-index
    // trailer therefore holds up to three 16-bit values in sub-item order.
    const QByteArray records =
        rowRecord("a", {"/a"}) + rowRecord("b", {"/b", "/b2"}) + rowRecord("none", {});
    struct Case {
        const char* what;
        QByteArray trailer;
        QList<std::int16_t> imagesOfB;
        std::int16_t imageOfA;
    };
    // A missing trailer gives -1 for every sub-item. In "only some", the lone byte 9 is not a
    // whole 16-bit value, so b's second sub-item stays at -1.
    const std::vector<Case> cases = {
        {"no image indexes", {}, {-1, -1}, -1},
        {"all of them", le16(5) + le16(6) + le16(7), {6, 7}, 5},
        {"only some", le16(5) + le16(6) + bytes({9}), {6, -1}, 5},
    };
    for (const Case& c : cases) {
        // The inner size counts its own 8 header bytes (size and count) plus the records and the
        // trailer. The text appended after it lies inside the entry's outer length but past the
        // inner size, and must be skipped.
        const QByteArray block = le32(8 + records.size() + c.trailer.size()) + le32(3) + records +
                                 c.trailer + "ignored beyond the size";
        const ListFileRead read = DecodeListFile(withRowsBlock(block));
        ASSERT_TRUE(read.ok()) << c.what << ": " << read.error.toStdString();
        ASSERT_EQ(read.rows->size(), 3u) << c.what;
        EXPECT_EQ(read.rows->at(0).subItemImages, QList<std::int16_t>{c.imageOfA}) << c.what;
        EXPECT_EQ(read.rows->at(1).subItems, (QList<QByteArray>{"/b", "/b2"})) << c.what;
        EXPECT_EQ(read.rows->at(1).subItemImages, c.imagesOfB) << c.what;
        EXPECT_TRUE(read.rows->at(2).subItems.isEmpty()) << c.what;
        // A row whose sub-items are empty reads back with an empty path.
        EXPECT_EQ(read.rows->at(2).path(), QByteArray()) << c.what;
    }
}

TEST(ListFileCodec, EveryTruncationFailsAndKeepsWhatWasReadBeforeIt) {
    const QByteArray file = exampleFile();
    // Tries every prefix shorter than the whole file, including the empty one.
    for (qsizetype length = 0; length < file.size(); ++length) {
        const ListFileRead read = DecodeListFile(file.first(length));
        ASSERT_FALSE(read.ok()) << "length " << length;
        EXPECT_LE(read.errorOffset, length);
        // "Left" ends at offset 50 and "Color" at 173 (153 + 20), so each becomes present exactly
        // once its whole entry fits in the prefix.
        EXPECT_EQ(read.left.has_value(), length >= 50) << length;
        EXPECT_EQ(read.color.has_value(), length >= 173) << length;
        // The columns are replaced at the first item; the second comes at 207.
        EXPECT_EQ(read.columns.has_value(), length >= 183) << length;
        if (read.columns) {
            EXPECT_EQ(read.columns->size(), length >= 208 ? 2 : 1) << length;
        }
        // "Font.Color" runs from 288 for 25 bytes (11 + 1 + 13), so it ends at 313.
        EXPECT_EQ(read.fontColor.has_value(), length >= 313) << length;
        // The binary block is read whole before any row changes.
        EXPECT_EQ(read.rows.has_value(), length >= 501) << length;
        if (read.rows) {
            EXPECT_EQ(*read.rows, exampleRows());
        }
    }
}

TEST(ListFileCodec, DamagedRowsBlocksFailWithoutReadingOutsideThem) {
    // The 25-byte record that most cases below place inside a block.
    const QByteArray one = rowRecord("a", {"/a"});
    struct Case {
        const char* what;
        QByteArray entryBytes;
        std::size_t rowsKept;
    };
    const auto blockEntry = [](const QByteArray& block) {
        return entry("Items.Data", 10, le32(block.size()) + block);
    };
    // The "caption past the block" block is 30 = 8 + 20 + 2 bytes, with its caption claiming 5
    // bytes where only one follows. "count beyond the records" keeps the one row that was whole
    // before the count ran out.
    const std::vector<Case> cases = {
        {"size below 8", blockEntry(le32(7) + le32(0)), 0},
        {"size field cut off", blockEntry(bytes({8, 0})), 0},
        {"size beyond the block", blockEntry(le32(9 + one.size()) + le32(1) + one), 0},
        {"count beyond the records", blockEntry(le32(8 + one.size()) + le32(2) + one), 1},
        {"count of 2^32-1", blockEntry(le32(8 + one.size()) + le32(0xFFFFFFFF) + one), 1},
        {"caption past the block",
         blockEntry(le32(8 + 20 + 2) + le32(1) + rowRecord("", {}).first(20) + bytes({5, 'a'})), 0},
        {"sub-item count of 2^32-1",
         blockEntry(le32(8 + one.size()) + le32(1) + rowRecord("a", {"/a"}, 0xFFFFFFFF)), 0},
        {"sub-item text runs past the size, though not past the block",
         blockEntry(le32(8 + one.size() - 1) + le32(1) + one), 0},
        {"block length beyond the file", entry("Items.Data", 10, le32(0x7FFFFFFF)), 0},
    };
    for (const Case& c : cases) {
        const ListFileRead read = DecodeListFile(withItemsEntry(c.entryBytes));
        EXPECT_FALSE(read.ok()) << c.what;
        // "Color" ends at 173, well before "Items.Data" at 391, so it is kept whatever happens in
        // the block.
        EXPECT_TRUE(read.color) << c.what; // applied before the failing point
        if (read.rows) {
            EXPECT_EQ(read.rows->size(), c.rowsKept) << c.what;
        } else {
            EXPECT_EQ(c.rowsKept, 0u) << c.what;
        }
    }
}

TEST(ListFileCodec, RejectsWrongHeadersPropertiesAndKinds) {
    const QByteArray file = exampleFile();
    // replace() with a length equal to the new bytes overwrites in place, so every later offset
    // stays where the table puts it.
    auto patched = [&](qsizetype at, QByteArray with) {
        QByteArray copy = file;
        copy.replace(at, with.size(), with);
        return copy;
    };
    struct Case {
        const char* what;
        QByteArray bytes;
        bool colourApplied; // "Color" lies before the damage
    };
    // colourApplied is true only where the damage lies at or after offset 173, where the "Color"
    // entry ends.
    const std::vector<Case> cases = {
        {"empty file", {}, false},
        {"wrong marker", patched(0, bytes({0xFE})), false},
        {"wrong resource type", patched(1, le16(11)), false},
        {"no name terminator in the header",
         QByteArray(1, char(0xFF)) + le16(10) + QByteArray(100, 'N'), false},
        {"wrong signature", patched(19, "TPF1"), false},
        {"unknown property", withEntryAt(43, 7, entry("Lefty", 2, bytes({21}))), false},
        {"integer property as text", withEntryAt(43, 7, entry("Left", 6, shortText("21"))), false},
        {"unknown value tag", withEntryAt(43, 7, entry("Left", 5, bytes({21}))), false},
        {"unknown colour name", withEntryAt(153, 20, ident("Color", "clMoneyGreeen")), false},
        {"colour as boolean", withEntryAt(153, 20, entry("Color", 9)), false},
        {"boolean as integer", withEntryAt(365, 16, entry("FlatScrollBars", 2, bytes({1}))), true},
        {"unknown column property", withEntryAt(197, 9, entry("Widthh", 3, le16(253))), true},
        {"column item without its tag", patched(207, bytes({2})), true},
        {"a child object", patched(579, bytes({1})), true},
        {"text length past the end", withEntryAt(327, 25, entry("Font.Name", 12, le32(-1))), true},
        {"UTF-16 count past the end",
         withEntryAt(327, 25, entry("Font.Name", 18, le32(0x80000000))), true},
    };
    for (const Case& c : cases) {
        const ListFileRead read = DecodeListFile(c.bytes);
        EXPECT_FALSE(read.ok()) << c.what;
        EXPECT_EQ(read.color.has_value(), c.colourApplied) << c.what;
    }
}

// The "Columns" entry (offset 173, 63 bytes in the worked example) with `count` items; the
// last item's width is 77, and `tail` follows the items (then the collection's end tag).
QByteArray withColumns(int count, const QByteArray& tail = {}) {
    QByteArray items;
    for (int i = 0; i < count; ++i) {
        items += char(1) + entry("Caption", 6, shortText("c" + QByteArray::number(i))) +
                 entry("Width", 2, bytes({i + 1 == count ? 77 : 10})) + char(0);
    }
    return withEntryAt(173, 63, shortText("Columns") + char(14) + items + tail + char(0));
}

TEST(ListFileCodec, KeepsAtMostTheListsColumnsAndReadsTheRest) {
    // The kept columns end at "c255" with width 10, not the last item's 77. The items past the
    // limit are still parsed, since the entries after them are read.
    const ListFileRead many = DecodeListFile(withColumns(100000));
    ASSERT_TRUE(many.ok()) << many.error.toStdString();
    ASSERT_EQ(many.columns->size(), kMaxListColumns);
    EXPECT_EQ(many.columns->back(), (ListColumn{"c255", 10}));
    EXPECT_EQ(many.fontColor, colours::clWindowText); // what follows is still read
    EXPECT_EQ(*many.rows, exampleRows());

    // When there are exactly kMaxListColumns items, the last one is the one kept, with its width
    // of 77.
    const ListFileRead exact = DecodeListFile(withColumns(int(kMaxListColumns)));
    EXPECT_EQ(exact.columns->back().width, 77);

    // A damaged item beyond the kept ones still stops the read there.
    const ListFileRead damaged =
        DecodeListFile(withColumns(300, char(1) + entry("Colour", 2, bytes({1}))));
    EXPECT_FALSE(damaged.ok());
    EXPECT_EQ(damaged.columns->size(), kMaxListColumns);
    EXPECT_FALSE(damaged.fontColor);
}

TEST(ListFileCodec, RoundTripsARowOfManySubItems) {
    PlaylistEntry wide;
    wide.caption = "wide";
    // Sub-item lengths cycle through 0..299, so some must be cut to 255. Every seventh image index
    // is i itself, which stays below 5000 and fits in int16.
    for (int i = 0; i < 5000; ++i) {
        wide.subItems.append(QByteArray(i % 300, char('a' + i % 26)));
        wide.subItemImages.append(std::int16_t(i % 7 == 0 ? i : -1));
    }
    const std::vector<PlaylistEntry> rows = {TrackRow("a", "/a"), wide, TrackRow("b", "/b")};
    const ListFileRead read = DecodeListFile(EncodeListFile({}, rows));
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    ASSERT_EQ(read.rows->size(), 3u);
    const PlaylistEntry back = read.rows->at(1);
    ASSERT_EQ(back.subItems.size(), 5000);
    for (int i = 0; i < 5000; ++i) {
        // min(i % 300, 255) is the length the writer keeps. For example, i = 280 gives 255 and i =
        // 301 gives 1.
        ASSERT_EQ(back.subItems[i], wide.subItems[i].first(std::min(i % 300, 255))) << i;
        ASSERT_EQ(back.subItemImages[i], wide.subItemImages[i]) << i;
    }
    // The row after the wide one must still read back whole, which shows the reader finished the
    // wide row at the right byte.
    EXPECT_EQ(read.rows->at(2), TrackRow("b", "/b"));
}

} // namespace
