// Where the settings and session files live: beside a writable executable, otherwise in the
// per-user configuration folder.
#include "platform/FilesFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Each test's folders live in one temporary folder; every folder that readOnly locks is remembered
// so that TearDown gives its owner write permission back.
class FilesFolderTest : public ::testing::Test {
protected:
    // EXPECT, not ASSERT, so a folder that could not be made is reported and the test goes on.
    QString make(const QString& relative) {
        const QString path = dir.filePath(relative);
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    void readOnly(const QString& path) {
        // Owner read and search only, with no write bit for anyone.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        lockedFolders.append(path);
    }
    void TearDown() override {
        for (const QString& path : lockedFolders) {
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    QTemporaryDir dir;
    QStringList lockedFolders;
};

TEST_F(FilesFolderTest, ChoosesByTheExecutableFolder) {
    const QString home = make(QStringLiteral("home"));
    const QString config = make(QStringLiteral("xdg"));
    const QString portable = make(QStringLiteral("portable"));
    const QString locked = make(QStringLiteral("locked"));
    readOnly(locked);
    // An installation: <prefix>/bin with <prefix>/lib/tovix beside it, writable or not.
    const QString installedBin = make(QStringLiteral("prefix/bin"));
    // This folder is what makes prefix/bin an installation; copy/bin below has none beside it and
    // so stays portable.
    make(QStringLiteral("prefix/lib/tovix"));
    // A folder called bin that is no installation stays portable.
    const QString plainBin = make(QStringLiteral("copy/bin"));

    struct Case {
        QString exeDir, xdg, expected;
    };
    // A writable executable folder is used as it is; otherwise the XDG folder plus "/tovix", with
    // a trailing slash not doubled, while an empty or relative XDG value falls back to home's
    // .config. A missing executable folder is treated like a read-only one.
    const Case cases[] = {
        {portable, config, portable},
        {plainBin, config, plainBin},
        {locked, config, config + "/tovix"},
        {locked, config + "/", config + "/tovix"},
        {locked, QString(), home + "/.config/tovix"},
        {locked, QStringLiteral("relative/xdg"), home + "/.config/tovix"},
        {installedBin, config, config + "/tovix"},
        {dir.filePath(QStringLiteral("missing")), config, config + "/tovix"},
    };
    for (const Case& c : cases) {
        // Home is passed in, so even the fallback lands inside the temporary folder.
        EXPECT_EQ(ChooseFilesFolder(c.exeDir, c.xdg, home), c.expected)
            << c.exeDir.toStdString() << " with XDG_CONFIG_HOME=" << c.xdg.toStdString();
    }
}

TEST_F(FilesFolderTest, AReadOnlyFolderIsNotWritableEvenForTheSuperuser) {
    const QString folder = make(QStringLiteral("f"));
    EXPECT_TRUE(FolderIsWritable(folder));
    readOnly(folder);
    // The same folder without its owner write bit is refused, and a folder that does not exist is
    // refused too.
    EXPECT_FALSE(FolderIsWritable(folder));
    EXPECT_FALSE(FolderIsWritable(dir.filePath(QStringLiteral("absent"))));
}

TEST_F(FilesFolderTest, TheFolderIsMadePrivateWithItsParents) {
    const QString folder = dir.filePath(QStringLiteral("a/b/tovix"));
    ASSERT_TRUE(MakeFilesFolder(folder));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    // Owner read, write and search, nothing for group or others.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    // Making a folder that already exists succeeds, so callers may call it every time.
    EXPECT_TRUE(MakeFilesFolder(folder)); // already there

    // A file where a parent folder should be.
    QFile file(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A plain file where a parent folder should be makes the call fail rather than replacing the
    // file.
    EXPECT_FALSE(MakeFilesFolder(file.fileName() + "/tovix"));
}

} // namespace
