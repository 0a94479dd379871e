// The one writer of the program's files: the old file survives every failure byte for byte,
// and nothing is left behind.
#include "framework/AtomicFile.h"
#include "framework/WholeFile.h"
#include "support/SmallTmpfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// A full disk must not cost the old file, whether the new content is small (kept in a buffer
// until the file is closed) or larger than the whole disk.
TEST(AtomicFile, AFullDiskKeepsTheOldFileByteForByte) {
    SmallTmpfs disk(64);
    if (!disk.mounted()) {
        GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    }
    const QString path = disk.path(QStringLiteral("Tovix.ini"));
    const QByteArray old = "[Option]\r\nVolume=7\r\n";
    ASSERT_TRUE(WriteWholeFile(path, old));
    ASSERT_TRUE(disk.fill());

    for (const qsizetype size : {qsizetype(1), qsizetype(120), qsizetype(70 * 1024)}) {
        QString error;
        EXPECT_FALSE(WriteWholeFile(path, QByteArray(size, 'n'), &error)) << size;
        EXPECT_TRUE(error.contains(QStringLiteral("No space left"))) << error.toStdString();
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        EXPECT_EQ(contentOf(path), old) << size;
        EXPECT_EQ(disk.entries(),
                  (QStringList{QStringLiteral("Tovix.ini"), QStringLiteral("filler")}))
            << "no temporary file is left behind";
    }

    disk.unfill();
    ASSERT_TRUE(WriteWholeFile(path, "[Option]\r\nVolume=8\r\n"));
    EXPECT_EQ(contentOf(path), "[Option]\r\nVolume=8\r\n");
}

TEST(AtomicFile, AFolderThatVanishesMidSaveFailsAndIsNotMadeAgain) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("music"));
    const QString path = folder + QStringLiteral("/list.tvx");

    // Gone for good, and gone with a new folder of the same name put in its place: the new
    // content never lands in the other folder.
    for (const bool replaced : {false, true}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(WriteWholeFile(path, "old"));
        AtomicFile file(path);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("new content"));
        ASSERT_TRUE(QDir(folder).removeRecursively());
        if (replaced) {
            ASSERT_TRUE(QDir().mkpath(folder));
        }
        EXPECT_FALSE(file.commit()) << replaced;
        EXPECT_FALSE(file.errorString().isEmpty());
        EXPECT_EQ(QFileInfo::exists(folder), replaced);
        if (replaced) {
            EXPECT_TRUE(entriesOf(folder).isEmpty());
            QDir(folder).removeRecursively();
        }
    }
}

TEST(AtomicFile, AnUncommittedFileLeavesTheOldOneAndNoTrace) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("loadlast.tvx"));
    ASSERT_TRUE(WriteWholeFile(path, "old"));
    {
        AtomicFile file(path);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write(QByteArray(100000, 'x')));
    }
    EXPECT_EQ(contentOf(path), "old");
    EXPECT_EQ(entriesOf(dir.path()), QStringList{QStringLiteral("loadlast.tvx")});

    AtomicFile unopened(path);
    EXPECT_FALSE(unopened.write("x"));
    EXPECT_FALSE(unopened.commit());
    EXPECT_EQ(contentOf(path), "old");
}

TEST(AtomicFile, KeepsPermissionsAndWritesThroughALink) {
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.tvx"));
    const QString link = dir.filePath(QStringLiteral("link.tvx"));
    ASSERT_TRUE(WriteWholeFile(real, "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(real, link));

    ASSERT_TRUE(WriteWholeFile(link, "new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contentOf(real), "new");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(entriesOf(dir.path()),
              (QStringList{QStringLiteral("link.tvx"), QStringLiteral("real.tvx")}));
}

} // namespace
