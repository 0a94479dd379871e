// The sources' reader of a track's file: whatever the mix of small and large reads and seeks a
// decoding library makes, it hands out the file's bytes as they are, and its byte allowance
// counts what it hands out, not what it read ahead.
#include "audio/FileInput.h"
#include "support/WriteFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace {

class FileInputTest : public ::testing::Test {
protected:
    // `bytes` as a file, opened by `input`.
    void open(const QByteArray& bytes) {
        ASSERT_TRUE(writeFile(path(), bytes));
        QString problem;
        const audio::TrackFile track = audio::TrackFile::open(QFile::encodeName(path()), &problem);
        ASSERT_TRUE(track.isOpen()) << problem.toStdString();
        ASSERT_EQ(input.open(track), QString());
    }
    QString path() const { return dir.filePath("file.bin"); }
    // What a read of `size` gives, as bytes (empty for a failed read).
    QByteArray read(std::int64_t size) {
        QByteArray out(size, '\0');
        const std::int64_t got = input.read(out.data(), size);
        return got < 0 ? QByteArray() : out.left(got);
    }

    QTemporaryDir dir;
    audio::FileInput input;
};

TEST_F(FileInputTest, ReadsAndSeeksOfAnySizeGiveTheFileAsItIs) {
    QByteArray bytes(300 * 1024, '\0');
    std::mt19937 random(7);
    for (char& c : bytes)
        c = static_cast<char>(random());
    open(bytes);
    // Frame-sized reads one after another, a jump back into what was just read, reads across
    // the end of what was read ahead, blocks larger than it, and the file's end.
    std::uniform_int_distribution<std::int64_t> small(1, 3000), large(60000, 140000),
        anywhere(0, bytes.size() + 100);
    for (int step = 0; step < 2000; ++step) {
        SCOPED_TRACE(step);
        const int kind = step % 10;
        if (kind == 7) {
            const std::int64_t to = anywhere(random);
            ASSERT_EQ(input.seek(to, SEEK_SET), to);
        } else if (kind == 8) { // back by up to 3000 bytes
            const std::int64_t back = std::min(small(random), input.position());
            const std::int64_t to = input.position() - back;
            ASSERT_EQ(input.seek(-back, SEEK_CUR), to);
        }
        const std::int64_t at = input.position();
        const std::int64_t size = kind == 9 ? large(random) : small(random);
        const QByteArray want = bytes.mid(std::min<std::int64_t>(at, bytes.size()), size);
        ASSERT_EQ(read(size), want) << "at " << at << ", " << size << " bytes";
        EXPECT_EQ(input.position(), at + want.size());
    }
    EXPECT_EQ(input.seek(-10, SEEK_END), bytes.size() - 10);
    EXPECT_EQ(read(100), bytes.right(10));
    EXPECT_EQ(read(100), QByteArray());
    EXPECT_EQ(input.seek(-1, SEEK_SET), -1);
}

TEST_F(FileInputTest, AFileThatGrowsReadsOnPastItsFormerEnd) {
    open(QByteArray(1000, 'a'));
    ASSERT_EQ(input.seek(990, SEEK_SET), 990);
    EXPECT_EQ(read(100), QByteArray(10, 'a'));
    EXPECT_EQ(read(100), QByteArray());
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::Append) && file.write(QByteArray(500, 'b')) == 500);
    file.close();
    EXPECT_EQ(read(100), QByteArray(100, 'b'));
}

TEST_F(FileInputTest, TheAllowanceCountsTheBytesHandedOut) {
    open(QByteArray(200 * 1024, 'x'));
    input.markAllowance(100);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(read(10).size(), 10) << i;
    EXPECT_FALSE(input.limitHit());
    EXPECT_EQ(input.read(QByteArray(1, '\0').data(), 1), -1);
    EXPECT_TRUE(input.limitHit());
    input.clearLimitHit();
    input.markAllowance(50);
    EXPECT_EQ(read(1000).size(), 50); // cut at the allowance
}

} // namespace
