// The list's compact row store: every shape of row comes back as it went in, and the edits
// of the list keep rows whole and in the right places.
#include "playlist/PlaylistRows.h"

#include <gtest/gtest.h>

namespace {

PlaylistEntry row(QByteArray caption, QList<QByteArray> subItems, QList<std::int16_t> images = {}) {
    PlaylistEntry entry;
    entry.caption = std::move(caption);
    entry.subItems = std::move(subItems);
    entry.subItemImages =
        images.isEmpty() ? QList<std::int16_t>(entry.subItems.size(), -1) : std::move(images);
    return entry;
}

// One row of every shape the list meets.
std::vector<PlaylistEntry> shapes() {
    std::vector<PlaylistEntry> rows = {
        row("a.mp3", {"/music/a.mp3"}),          // the caption is the path's tail
        row("other", {"/music/b.mp3"}),          // it is not
        row("", {"/music/c.mp3"}),               // no caption
        row("/x", {"/x"}),                       // the caption is the whole path
        row("s.wav", {""}),                      // an empty path
        row("no path", {}),                      // no sub-item at all
        row("two", {"/one", "/two"}, {7, -300}), // more sub-items, with images
        row("imaged", {"/i.wav"}, {5}),          // one sub-item with an image
        row(QByteArray(300, 'c'), {QByteArray(5000, 'p') + QByteArray(300, 'c')}),
    };
    PlaylistEntry odd = row("odd", {"/odd.mid"});
    odd.imageIndex = -9;
    odd.stateIndex = 100000;
    odd.overlayIndex = 3;
    odd.data = -123456;
    rows.push_back(odd);
    return rows;
}

std::vector<QByteArray> captions(const PlaylistRows& rows) {
    std::vector<QByteArray> out;
    for (const PlaylistEntry& entry : rows) {
        out.push_back(entry.caption);
    }
    return out;
}

TEST(PlaylistRows, GivesEveryShapeOfRowBackAsItCame) {
    const std::vector<PlaylistEntry> rows = shapes();
    const PlaylistRows stored(rows);
    ASSERT_EQ(stored.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(stored.at(i), rows[i]) << i;
        EXPECT_EQ(stored.caption(i), rows[i].caption) << i;
        EXPECT_EQ(stored.path(i), rows[i].path()) << i;
        EXPECT_EQ(stored.subItemCount(i), rows[i].subItems.size()) << i;
        qsizetype seen = 0;
        stored.forEachSubItem(i, [&](QByteArrayView sub) {
            EXPECT_EQ(sub, rows[i].subItems.at(seen)) << i;
            ++seen;
        });
        EXPECT_EQ(seen, rows[i].subItems.size()) << i;
    }
    // A missing image index is kept as -1.
    PlaylistEntry bare;
    bare.caption = "bare";
    bare.subItems = {"/bare", "/more"};
    PlaylistRows one;
    one.push_back(bare);
    EXPECT_EQ(one.at(0).subItemImages, (QList<std::int16_t>{-1, -1}));
    EXPECT_TRUE(one == std::vector<PlaylistEntry>{bare});
}

TEST(PlaylistRows, AnImageGivenLaterKeepsTheRestOfTheRow) {
    PlaylistRows rows;
    rows.appendTrack("a.mp3", "/m/a.mp3");
    rows.appendTrack("b.mp3", "/m/b.mp3");
    rows.setSubItemImage(0, 0, -1);
    EXPECT_EQ(rows.at(0), row("a.mp3", {"/m/a.mp3"}));
    rows.setSubItemImage(1, 0, 12);
    EXPECT_EQ(rows.at(1), row("b.mp3", {"/m/b.mp3"}, {12}));
    EXPECT_EQ(rows.at(0), row("a.mp3", {"/m/a.mp3"}));
}

TEST(PlaylistRows, EditsKeepRowsWholeAndInPlace) {
    const std::vector<PlaylistEntry> all = shapes();
    PlaylistRows rows(all);
    std::vector<PlaylistEntry> expected = all;

    rows.insert(1, all[6]);
    expected.insert(expected.begin() + 1, all[6]);
    rows.set(0, all[5]);
    expected[0] = all[5];
    rows.erase(2, 3);
    expected.erase(expected.begin() + 2, expected.begin() + 4);
    EXPECT_TRUE(rows == expected);

    rows.removeSorted({0, 3, 5});
    expected.erase(expected.begin() + 5);
    expected.erase(expected.begin() + 3);
    expected.erase(expected.begin());
    EXPECT_TRUE(rows == expected);

    std::vector<int> order(expected.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = int(order.size() - 1 - i);
    }
    rows.rearrange(order);
    std::reverse(expected.begin(), expected.end());
    EXPECT_TRUE(rows == expected);

    // A copy is a copy: changing it leaves the original.
    PlaylistRows copy = rows;
    copy.set(0, row("changed", {"/changed"}));
    EXPECT_TRUE(rows == expected);
    EXPECT_NE(captions(copy), captions(rows));
}

} // namespace
