// "Save Playlist" and "Open Playlist" on the main window, with files in a temporary folder.
#include "main_window/Unit1.h"
#include "playlist/ListFile.h"
#include "playlist/TListView.h"
#include "support/TestPlatform.h"
#include "support/TrackRow.h"
#include "support/WriteFile.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Returns an empty array when the file can't be opened, so a missing file compares equal to empty
// content.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test gets a fresh, unshown form whose list holds two rows, "a.mp3" and "b.wav". Each file
// dialog answers with the next path queued in tp.dialogs.files.
class PlaylistFiles : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm1>(tp.platform);
        list = form->ListView1;
        list->Append(TrackRow("a.mp3", "C:\\Music\\a.mp3"));
        list->Append(TrackRow("b.wav", "C:\\Music\\b.wav"));
    }
    // Queues the path before triggering, because the dialog is shown inside trigger(). With
    // nothing queued the dialog counts as cancelled, as CancellingChangesNothing shows.
    void save(const QString& path) {
        tp.dialogs.files.enqueue({path});
        form->SavePlaylistToFile1->trigger();
    }
    void open(const QString& path) {
        tp.dialogs.files.enqueue({path});
        form->LoadPlaylistFromFile1->trigger();
    }
    // Only valid once at least one dialog has been shown, since back() is taken without a check.
    const FakeDialogs::Shown& lastDialog() const { return tp.dialogs.shown.back(); }

    TestPlatform tp;
    std::unique_ptr<TForm1> form;
    TListView* list = nullptr;
};

// LastDir is the save dialog's starting folder. Afterwards it becomes the folder of the chosen
// file, here the temporary folder.
TEST_F(PlaylistFiles, SavesTheWindowsListAsTheStoredLayout) {
    form->LastDir = QStringLiteral("/start/here");
    const QString path = tp.path(QStringLiteral("list.tvx"));
    save(path);

    ASSERT_EQ(tp.dialogs.shown.size(), 1);
    EXPECT_EQ(lastDialog().kind, FakeDialogs::Shown::Kind::SaveFile);
    EXPECT_EQ(lastDialog().request.directory, QStringLiteral("/start/here"));
    EXPECT_EQ(lastDialog().request.filter, QStringLiteral("Playlist (*.tvx)|*.tvx"));
    EXPECT_EQ(lastDialog().request.defaultExtension, QStringLiteral("tvx"));
    EXPECT_EQ(form->LastDir, tp.dir.path());
    // The window's list, as laid out, is the list of the worked example.
    EXPECT_EQ(contentOf(path), EncodeListFile(ListFileLook{}, list->Rows()));
    // The two fixture rows under the default look always encode to 580 bytes.
    // SavingOverAFileReplacesItWhole relies on the same figure.
    EXPECT_EQ(contentOf(path).size(), 580);
    EXPECT_TRUE(tp.dialogs.messages().isEmpty());
}

// After saving, every restored property is changed to something else, so each check can only pass
// if opening brought it back. The changed properties are rows, colours, columns and LastDir, with
// CurrentIndex as a control.
TEST_F(PlaylistFiles, OpensASavedListBackWithItsRowsColoursAndColumns) {
    list->SetColor(0x00FF8000);
    list->SetFontColor(colours::clNavy);
    // Section 1 is saved with width 40 and must come back as column "Fullpath" at 40.
    list->header()->resizeSection(1, 40); // as the user drags the hidden column open
    const PlaylistRows saved = list->Rows();
    const QString path = tp.path(QStringLiteral("list.tvx"));
    save(path);

    list->Clear();
    list->Append(TrackRow("other.mid", "/other.mid"));
    list->SetColor(colours::clWindow);
    list->SetFontColor(Colour(0x0000FF));
    list->SetColumns({{"Only", 50}});
    form->LastDir.clear();
    form->CurrentIndex = 1;
    open(path);

    EXPECT_EQ(lastDialog().kind, FakeDialogs::Shown::Kind::OpenFile);
    EXPECT_EQ(lastDialog().request.filter, QStringLiteral("Playlist (*.tvx)|*.tvx"));
    // Unlike the save dialog, the open dialog asks for no default extension.
    EXPECT_EQ(lastDialog().request.defaultExtension, QString());
    EXPECT_EQ(form->LastDir, tp.dir.path());
    EXPECT_EQ(list->Rows(), saved);
    EXPECT_EQ(list->Color(), 0x00FF8000);
    EXPECT_EQ(list->FontColor(), colours::clNavy);
    EXPECT_EQ(list->Columns(), (QList<ListColumn>{{"Name", 253}, {"Fullpath", 40}}));
    EXPECT_EQ(list->header()->sectionSize(1), 40);
    // The list's place and size come from the stored layout: 253 wide, at 21,11.
    EXPECT_EQ(list->geometry(), QRect(21, 11, 253, 134));
    EXPECT_TRUE(tp.dialogs.messages().isEmpty());
    // Neither command touches playback.
    EXPECT_EQ(form->CurrentIndex, 1);
    EXPECT_TRUE(tp.media.commands.isEmpty());
}

// Samples the override cursor at the model reset that loading causes, recording Arrow when none is
// set. The test then checks that the cursor is popped again after both a good load and a failed
// one.
TEST_F(PlaylistFiles, LoadingShowsTheBusyCursorUntilItEnds) {
    const QString path = tp.path(QStringLiteral("list.tvx"));
    save(path);
    QList<Qt::CursorShape> cursors;
    QObject::connect(&list->Model(), &QAbstractItemModel::modelReset, form.get(), [&] {
        const QCursor* cursor = QApplication::overrideCursor();
        cursors.append(cursor != nullptr ? cursor->shape() : Qt::ArrowCursor);
    });
    open(path);
    EXPECT_TRUE(cursors.contains(Qt::WaitCursor));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // A file that doesn't decode takes the error path, which must also restore the cursor.
    ASSERT_TRUE(writeFile(tp.path(QStringLiteral("bad.tvx")), "not a playlist"));
    open(tp.path(QStringLiteral("bad.tvx")));
    EXPECT_EQ(tp.dialogs.messages(), QStringList{QStringLiteral("Error loading list")});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Nothing is queued, so both dialogs cancel. No file may appear in the folder and no message may
// be shown.
TEST_F(PlaylistFiles, CancellingChangesNothing) {
    form->LastDir = QStringLiteral("/kept");
    form->SavePlaylistToFile1->trigger();
    form->LoadPlaylistFromFile1->trigger();
    EXPECT_EQ(form->LastDir, QStringLiteral("/kept"));
    EXPECT_EQ(list->Count(), 2);
    EXPECT_TRUE(tp.dialogs.messages().isEmpty());
    EXPECT_TRUE(QDir(tp.dir.path()).entryList(QDir::Files).isEmpty());
}

// Two refusals: a file without write permission, and a folder where files can't be created.
TEST_F(PlaylistFiles, ARefusedSaveSaysSoAndKeepsTheOldFile) {
    const QString readOnlyFile = tp.path(QStringLiteral("locked.tvx"));
    ASSERT_TRUE(writeFile(readOnlyFile, "old content"));
    QFile::setPermissions(readOnlyFile, QFile::ReadOwner | QFile::ReadGroup);
    save(readOnlyFile);
    EXPECT_EQ(tp.dialogs.messages(), QStringList{QStringLiteral("Error saving list")});
    // The failed save must leave the locked file's bytes untouched.
    EXPECT_EQ(contentOf(readOnlyFile), "old content");

    QDir(tp.dir.path()).mkdir(QStringLiteral("ro"));
    const QString folder = tp.path(QStringLiteral("ro"));
    // Read and execute only: the folder can be listed, but nothing can be created in it.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    save(folder + QStringLiteral("/new.tvx"));
    EXPECT_EQ(tp.dialogs.messages().size(), 2);
    EXPECT_EQ(tp.dialogs.messages().last(), QStringLiteral("Error saving list"));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/new.tvx")));
    // LastDir follows the chosen folder even though the save failed.
    EXPECT_EQ(form->LastDir, folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Hidden files are listed too, so any partial file left behind would show up.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "no temp left";
}

// A path longer than the layout keeps is cut, and the user is told how many rows were.
TEST_F(PlaylistFiles, SavingTellsHowManyRowsHadTheirPathsCut) {
    // 1 + 250 + 1 = 252 bytes. Adding "x0.mp3" makes 258, more than 255, while the short row's 240
    // + 4 = 244 bytes fit.
    const QByteArray folder = "/" + QByteArray(250, 'd') + "/";
    const struct {
        int longRows;
        const char* notice; // nullptr: no notice
    } cases[] = {
        {0, nullptr},
        {1, "The playlist was saved, but 1 row has a path longer than 255 bytes: the file "
            "keeps only its first 255 bytes."},
        {3, "The playlist was saved, but 3 rows have paths longer than 255 bytes: the file "
            "keeps only their first 255 bytes."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.longRows);
        list->Clear();
        list->Append(TrackRow("short.mp3", QByteArray(240, 's') + ".mp3")); // 244 bytes: kept
        for (int i = 0; i < c.longRows; ++i) {
            list->Append(TrackRow("x.mp3", folder + "x" + QByteArray::number(i) + ".mp3"));
        }
        // Clearing the recorded dialogs leaves only the messages of this save.
        tp.dialogs.shown.clear();
        const QString path = tp.path(QStringLiteral("list.tvx"));
        save(path);
        EXPECT_EQ(tp.dialogs.messages(),
                  c.notice ? QStringList{QString::fromLatin1(c.notice)} : QStringList{});
        const ListFileRead read = DecodeListFile(contentOf(path));
        ASSERT_TRUE(read.ok());
        // The count of read rows includes the short row at index 0.
        ASSERT_EQ(read.rows->size(), std::size_t(c.longRows + 1));
        // Starts at 1 to skip the short row. Each long path must come back as its first 255 bytes.
        for (int i = 1; i <= c.longRows; ++i) {
            EXPECT_EQ(read.rows->at(std::size_t(i)).subItems.first(),
                      list->Row(i).subItems.first().left(255));
        }
    }
    // The session file is cut the same way, without a word.
    tp.dialogs.shown.clear();
    // FormClose writes the session file with the same long rows; no dialog may appear.
    form->FormClose();
    EXPECT_TRUE(tp.dialogs.shown.isEmpty());
}

// On screen the Name column fills the list's visible width, so that no horizontal scroll bar
// comes with the vertical one (it would hide the last row); files keep the width 253.
TEST_F(PlaylistFiles, TheNameColumnFillsTheVisibleWidthButFilesKeep253) {
    // Shown, so that layout and scroll bars are real. The 40 rows are more than fit, which forces
    // the vertical bar.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    for (int i = 0; i < 40; ++i) {
        list->Append(TrackRow("track " + QByteArray::number(i) + ".mp3", "/music/t.mp3"));
    }
    QTRY_VERIFY(list->verticalScrollBar()->isVisible());
    // Lets the Name column be resized to the narrower viewport once the vertical bar has taken its
    // room.
    QCoreApplication::processEvents();
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    EXPECT_EQ(list->header()->sectionSize(0), list->viewport()->width());
    // At this size the viewport is narrower than 253, so the file test below is meaningful.
    EXPECT_LT(list->header()->sectionSize(0), 253);

    const QString path = tp.path(QStringLiteral("list.tvx"));
    save(path);
    EXPECT_EQ(contentOf(path), EncodeListFile(ListFileLook{}, list->Rows()));
    // Read back: the stored width is the column's own, and it fills the view again.
    list->Clear();
    open(path);
    // The stored width 253 is what Columns() reports, even though the header section is then
    // fitted to the viewport.
    EXPECT_EQ(list->Columns().at(0).width, 253);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->header()->sectionSize(0), list->viewport()->width());
}

TEST_F(PlaylistFiles, SavingOverAFileReplacesItWhole) {
    const QString path = tp.path(QStringLiteral("list.tvx"));
    // The old file is longer than the new content. A size of 580 afterwards shows that no tail of
    // the old bytes remains.
    ASSERT_TRUE(writeFile(path, QByteArray(5000, 'x')));
    save(path);
    EXPECT_EQ(contentOf(path).size(), 580);
    EXPECT_EQ(QDir(tp.dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("list.tvx")});
}

// Three ways to fail: no file, foreign content, and a folder named like a playlist. Rows and the
// starting colour clMoneyGreen must stay as they were each time.
TEST_F(PlaylistFiles, OpeningAMissingOrForeignFileSaysSoAndLeavesTheList) {
    const PlaylistRows before = list->Rows();
    const QString foreign = tp.path(QStringLiteral("foreign.tvx"));
    ASSERT_TRUE(writeFile(foreign, "not a playlist at all"));
    QDir(tp.dir.path()).mkdir(QStringLiteral("folder.tvx"));
    for (const QString& path :
         {tp.path(QStringLiteral("missing.tvx")), foreign, tp.path(QStringLiteral("folder.tvx"))}) {
        tp.dialogs.shown.clear();
        open(path);
        EXPECT_EQ(tp.dialogs.messages(), QStringList{QStringLiteral("Error loading list")})
            << path.toStdString();
        EXPECT_EQ(list->Rows(), before);
        EXPECT_EQ(list->Color(), colours::clMoneyGreen);
    }
}

TEST_F(PlaylistFiles, ADamagedFileKeepsWhatWasReadBeforeTheDamage) {
    std::vector<PlaylistEntry> stored = {TrackRow("x.mp3", "/m/x.mp3")};
    ListFileLook look;
    look.color = colours::clTeal;
    QByteArray bytes = EncodeListFile(look, stored);
    // Cut inside "MultiSelect", which follows the rows.
    bytes.truncate(bytes.indexOf("MultiSelect") + 3);
    const QString path = tp.path(QStringLiteral("cut.tvx"));
    ASSERT_TRUE(writeFile(path, bytes));

    open(path);
    EXPECT_EQ(tp.dialogs.messages(), QStringList{QStringLiteral("Error loading list")});
    EXPECT_EQ(list->Rows(), stored);
    EXPECT_EQ(list->Color(), colours::clTeal);
}

// A file with no rows leaves the existing two rows. A stored colour of clWindow leaves the list
// colour at clMoneyGreen, while the font colour is still applied.
TEST_F(PlaylistFiles, AFileWithoutRowsOrColourLeavesThoseAlone) {
    ListFileLook look;
    look.color = colours::clWindow;
    look.fontColor = Colour(0x0000FF);
    const QString path = tp.path(QStringLiteral("empty.tvx"));
    ASSERT_TRUE(writeFile(path, EncodeListFile(look, {})));

    open(path);
    EXPECT_TRUE(tp.dialogs.messages().isEmpty());
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Color(), colours::clMoneyGreen);
    EXPECT_EQ(list->FontColor(), Colour(0x0000FF));
}

// A left of -2000000000 is brought to -32768, and the width of 2000000000 to at most 32767.
TEST_F(PlaylistFiles, AStoredPlaceFarOffScreenIsBroughtWithinReach) {
    ListFileLook look;
    look.left = -2000000000;
    look.width = 2000000000;
    const QString path = tp.path(QStringLiteral("far.tvx"));
    ASSERT_TRUE(writeFile(path, EncodeListFile(look, {})));
    open(path);
    EXPECT_TRUE(tp.dialogs.messages().isEmpty());
    EXPECT_EQ(list->x(), -32768);
    EXPECT_LE(list->width(), 32767);
}

} // namespace
