// The settings and session files of a portable copy lie beside the executable; those of a
// copy whose folder cannot be written lie in $XDG_CONFIG_HOME/tovix.
#include "main_window/Unit1.h"
#include "playlist/TListView.h"
#include "support/ShowAndActivate.h"
#include "support/TestPlatform.h"
#include "widgets/TTrackBar.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class FilesFolderWindow : public ::testing::Test {
protected:
    void SetUp() override {
        previous = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    }
    void TearDown() override {
        QFile::setPermissions(tp.dir.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_CONFIG_HOME", previous);
    }
    void lockExecutableFolder() {
        QFile::setPermissions(tp.dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    }
    // Starts, changes the volume and the list, and closes a window.
    void runOnce(int volume) {
        TForm1 form(tp.platform);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.TrackBar2->SetPosition(volume);
        form.ListView1->Append({"a.mp3", {"/music/a.mp3"}, 0, -1, -1, 0, {-1}});
        form.close();
    }
    QString configFile(const char* name) const { return config.filePath("tovix/") + name; }

    TestPlatform tp;
    QTemporaryDir config;
    QByteArray previous;
};

TEST_F(FilesFolderWindow, APortableCopyKeepsItsFilesBesideIt) {
    runOnce(7);
    EXPECT_TRUE(QFile::exists(tp.path("Tovix.ini")));
    EXPECT_TRUE(QFile::exists(tp.path("loadlast.tvx")));
    EXPECT_FALSE(QFileInfo::exists(config.filePath("tovix")));
}

TEST_F(FilesFolderWindow, AReadOnlyExecutableFolderUsesThePrivateConfigFolder) {
    lockExecutableFolder();
    runOnce(7);
    EXPECT_FALSE(QFile::exists(tp.path("Tovix.ini")));
    EXPECT_FALSE(QFile::exists(tp.path("loadlast.tvx")));
    ASSERT_TRUE(QFile::exists(configFile("Tovix.ini")));
    ASSERT_TRUE(QFile::exists(configFile("loadlast.tvx")));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(config.filePath("tovix")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    // The next start reads them back from there.
    TForm1 again(tp.platform);
    EXPECT_EQ(again.FilesDir, config.filePath("tovix"));
    EXPECT_EQ(again.Volume, 7);
    ASSERT_TRUE(ShowAndActivate(again));
    EXPECT_EQ(again.ListView1->Count(), 1);

    // Reset deletes the files where they are.
    again.Reset1Click();
    EXPECT_FALSE(QFile::exists(configFile("Tovix.ini")));
    EXPECT_FALSE(QFile::exists(configFile("loadlast.tvx")));
}

TEST_F(FilesFolderWindow, TheChoiceIsMadeOnceAtStart) {
    TForm1 form(tp.platform);
    EXPECT_EQ(form.FilesDir, tp.dir.path());
    // The folder turning read-only later does not move the files: the write is refused there.
    lockExecutableFolder();
    form.close();
    EXPECT_FALSE(QFileInfo::exists(config.filePath("tovix")));
}

} // namespace
