// The order of names in a folder scan: letters without regard to case, numbers by value.
#include "playlist/NaturalOrder.h"

#include <QByteArray>
#include <QList>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

TEST(NaturalOrder, PairsCompareAsAFileManagerListsThem) {
    const struct {
        const char* first;
        const char* second;
    } before[] = {
        {"t2.mp3", "t10.mp3"},    // numbers by value
        {"track 9", "track 10"},  //
        {"a.mp3", "B.mp3"},       // case does not count
        {"B.mp3", "c.mp3"},       //
        {"t2.mp3", "t02b.mp3"},   // "2" and "02" are one value; then "." before "b"
        {"t02.mp3", "t2.mp3"},    // equal but for leading zeros: by bytes
        {"Song.mp3", "song.mp3"}, // equal but for case: by bytes
        {"disc1", "disc1 part"},  // the shorter first
        {"9", "a"},               // digits before letters
        {"x99999999999999999999", "x100000000000000000000"}, // beyond any integer type
        {"\xc3\xa9t\xc3\xa9 2", "\xc3\x89T\xc3\x89 10"},     // UTF-8 letters fold too
    };
    for (const auto& c : before) {
        EXPECT_TRUE(NaturalNameLess(c.first, c.second)) << c.first << " | " << c.second;
        EXPECT_FALSE(NaturalNameLess(c.second, c.first)) << c.second << " | " << c.first;
    }
    for (const char* name : {"", "t1", "\xff\xfe not UTF-8"}) {
        EXPECT_FALSE(NaturalNameLess(name, name)) << name;
    }
}

TEST(NaturalOrder, SortsANumberedAlbum) {
    QList<QByteArray> names = {"t2418.mp3", "t1582.mp3", "t1820.mp3", "t7.mp3",
                               "T0100.mp3", "t12.mp3",   "t1.mp3"};
    std::sort(names.begin(), names.end(),
              [](const QByteArray& a, const QByteArray& b) { return NaturalNameLess(a, b); });
    EXPECT_EQ(names, (QList<QByteArray>{"t1.mp3", "t7.mp3", "t12.mp3", "T0100.mp3", "t1582.mp3",
                                        "t1820.mp3", "t2418.mp3"}));
}

} // namespace
