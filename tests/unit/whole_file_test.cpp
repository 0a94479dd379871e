// Whole-file reads and the atomic writes of the program's own files.
#include "framework/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(WholeFile, ReadsRegularFilesWithinTheLimitOnly) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ten"));
    ASSERT_TRUE(WriteWholeFile(path, "0123456789"));
    EXPECT_EQ(ReadWholeFile(path, 10), QByteArray("0123456789"));
    // The limit is inclusive: the 10-byte file is read with a limit of 10 and refused with a limit
    // of 9.
    EXPECT_EQ(ReadWholeFile(path, 9), std::nullopt);
    EXPECT_EQ(ReadWholeFile(dir.filePath(QStringLiteral("missing")), 10), std::nullopt);
    QString error;
    // A folder gives no data, and the error text is filled in.
    EXPECT_EQ(ReadWholeFile(dir.path(), 10, &error), std::nullopt);
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(WriteWholeFile(path, ""));
    // An empty file gives an empty array, not nullopt.
    EXPECT_EQ(ReadWholeFile(path, 10), QByteArray(""));
    // A pipe with no writer is refused at once instead of waiting for one.
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("fifo")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    EXPECT_EQ(ReadWholeFile(fifo, 10), std::nullopt);
}

TEST(WholeFile, ReplacesAFileOnlyWhenItMay) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f"));
    ASSERT_TRUE(WriteWholeFile(path, "first"));
    // The longer second content must replace the first in full.
    ASSERT_TRUE(WriteWholeFile(path, "second, longer"));
    EXPECT_EQ(ReadWholeFile(path, 100), QByteArray("second, longer"));

    QFile::setPermissions(path, QFile::ReadOwner);
    QString error;
    EXPECT_FALSE(WriteWholeFile(path, "third", &error));
    EXPECT_FALSE(error.isEmpty());
    // When the write is refused, the old content is left as it was.
    EXPECT_EQ(ReadWholeFile(path, 100), QByteArray("second, longer"));

    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const QString sub = dir.filePath(QStringLiteral("sub"));
    EXPECT_FALSE(WriteWholeFile(sub, "a folder is not replaced"));
    // With the folder read-only, a new file cannot be made inside it.
    QFile::setPermissions(sub, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_FALSE(WriteWholeFile(sub + QStringLiteral("/new"), "x"));
    QFile::setPermissions(sub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Write permission is given back so the temporary folder can be removed. The folder holds no
    // entries, hidden ones included, so the refused write left no file behind.
    EXPECT_TRUE(QDir(sub).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    // Missing parent folders are not created.
    EXPECT_FALSE(WriteWholeFile(dir.filePath(QStringLiteral("no/such/folder/f")), "x"));
}

} // namespace
