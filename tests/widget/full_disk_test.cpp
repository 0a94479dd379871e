// A full disk costs no file: "Save Playlist" over an existing playlist, and the settings and
// session files written at close, on a small file system filled to the last byte.
#include "main_window/Unit1.h"
#include "playlist/TListView.h"
#include "support/SmallTmpfs.h"
#include "support/TestPlatform.h"
#include "support/TrackRow.h"

#include <QAction>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// An unopenable file gives a marker rather than an empty array, so a missing file never matches
// saved content.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Skips every test where the small tmpfs could not be mounted.
class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        if (!disk.mounted()) {
            GTEST_SKIP() << "mounting a tmpfs is not permitted here";
        }
        // Putting the executable on the small disk makes the settings and session files land
        // there, beside it.
        tp.platform.executablePath = disk.path(QStringLiteral("tovix"));
        form = std::make_unique<TForm1>(tp.platform);
        // Forty rows make each saved list over 1000 bytes, which the tests assert.
        for (int i = 0; i < 40; ++i) {
            form->ListView1->Append(TrackRow("/music/track " + QByteArray::number(i) + ".mp3"));
        }
    }
    // Declared first, so it is destroyed after the form and the platform.
    SmallTmpfs disk{128};
    TestPlatform tp;
    std::unique_ptr<TForm1> form;
};

TEST_F(FullDisk, SavePlaylistOverAnExistingFileSaysSoAndKeepsIt) {
    const QString path = disk.path(QStringLiteral("list.tvx"));
    tp.dialogs.files.enqueue({path});
    form->SavePlaylistToFile1->trigger();
    const QByteArray old = contentOf(path);
    ASSERT_GT(old.size(), 1000);

    // Removing a row makes the second save differ from the first, so unchanged bytes prove the old
    // file was kept.
    form->ListView1->Delete(0);
    ASSERT_TRUE(disk.fill());
    tp.dialogs.files.enqueue({path});
    form->SavePlaylistToFile1->trigger();
    EXPECT_EQ(tp.dialogs.messages(), QStringList{QStringLiteral("Error saving list")});
    EXPECT_EQ(contentOf(path), old);
    // Only the filler and the old list remain, so the failed save leaves no other file behind.
    EXPECT_EQ(disk.entries(), (QStringList{QStringLiteral("filler"), QStringLiteral("list.tvx")}));
}

TEST_F(FullDisk, ClosingKeepsTheSettingsAndSessionFilesSilently) {
    // This first close has room, so it writes both files; the volume starts at 3.
    form->FormClose();
    const QString ini = disk.path(QStringLiteral("Tovix.ini"));
    const QString session = disk.path(QStringLiteral("loadlast.tvx"));
    const QByteArray oldIni = contentOf(ini);
    const QByteArray oldSession = contentOf(session);
    ASSERT_TRUE(oldIni.contains("Volume=3"));
    ASSERT_GT(oldSession.size(), 1000);

    // Each of these edits would change a file that was written successfully.
    form->Volume = 9;
    form->LastDir = QStringLiteral("/somewhere/else");
    form->ListView1->Delete(0);
    ASSERT_TRUE(disk.fill());
    form->FormClose();
    // Closing shows no message, unlike Save Playlist.
    EXPECT_TRUE(tp.dialogs.shown.isEmpty());
    EXPECT_EQ(contentOf(ini), oldIni);
    EXPECT_EQ(contentOf(session), oldSession);
    EXPECT_EQ(disk.entries(), (QStringList{QStringLiteral("Tovix.ini"), QStringLiteral("filler"),
                                           QStringLiteral("loadlast.tvx")}));

    // With room again, the next close writes both.
    disk.unfill();
    form->FormClose();
    EXPECT_TRUE(contentOf(ini).contains("Volume=9"));
    // The session file is smaller because a row was deleted, which shows it was rewritten.
    EXPECT_LT(contentOf(session).size(), oldSession.size());
}

} // namespace
