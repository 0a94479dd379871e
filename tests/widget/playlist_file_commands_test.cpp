// "Save Playlist" and "Open Playlist" on the main window, with files in a temporary folder.
#include "TestPlatform.h"
#include "main_window/Unit1.h"
#include "playlist/ListFile.h"
#include "playlist/TListView.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <gtest/gtest.h>

namespace {

PlaylistEntry madeRow(QByteArray caption, QByteArray path) {
    PlaylistEntry row;
    row.caption = std::move(caption);
    row.subItems = {std::move(path)};
    row.subItemImages = {-1};
    return row;
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class PlaylistFiles : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm1>(tp.platform);
        list = form->ListView1;
        list->Append(madeRow("a.mp3", "C:\\Music\\a.mp3"));
        list->Append(madeRow("b.wav", "C:\\Music\\b.wav"));
    }
    void save(const QString& path) {
        tp.dialogs.files.enqueue({path});
        form->SavePlaylistToFile1->trigger();
    }
    void open(const QString& path) {
        tp.dialogs.files.enqueue({path});
        form->LoadPlaylistFromFile1->trigger();
    }
    const FakeDialogs::Shown& lastDialog() const { return tp.dialogs.shown.back(); }

    TestPlatform tp;
    std::unique_ptr<TForm1> form;
    TListView* list = nullptr;
};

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
    EXPECT_EQ(contentOf(path).size(), 580);
    EXPECT_TRUE(tp.dialogs.messages().isEmpty());
}

TEST_F(PlaylistFiles, OpensASavedListBackWithItsRowsColoursAndColumns) {
    list->SetColor(0x00FF8000);
    list->SetFontColor(colours::clNavy);
    list->header()->resizeSection(0, 180); // as the user drags it
    const std::vector<PlaylistEntry> saved = list->Rows();
    const QString path = tp.path(QStringLiteral("list.tvx"));
    save(path);

    list->Clear();
    list->Append(madeRow("other.mid", "/other.mid"));
    list->SetColor(colours::clWindow);
    list->SetFontColor(Colour(0x0000FF));
    list->SetColumns({{"Only", 50}});
    form->LastDir.clear();
    form->CurrentIndex = 1;
    open(path);

    EXPECT_EQ(lastDialog().kind, FakeDialogs::Shown::Kind::OpenFile);
    EXPECT_EQ(lastDialog().request.filter, QStringLiteral("Playlist (*.tvx)|*.tvx"));
    EXPECT_EQ(lastDialog().request.defaultExtension, QString());
    EXPECT_EQ(form->LastDir, tp.dir.path());
    EXPECT_EQ(list->Rows(), saved);
    EXPECT_EQ(list->Color(), 0x00FF8000);
    EXPECT_EQ(list->FontColor(), colours::clNavy);
    EXPECT_EQ(list->Columns(), (QList<ListColumn>{{"Name", 180}, {"Fullpath", 0}}));
    EXPECT_EQ(list->header()->sectionSize(0), 180);
    EXPECT_EQ(list->geometry(), QRect(21, 11, 253, 134));
    EXPECT_TRUE(tp.dialogs.messages().isEmpty());
    // Neither command touches playback.
    EXPECT_EQ(form->CurrentIndex, 1);
    EXPECT_TRUE(tp.media.commands.isEmpty());
}

TEST_F(PlaylistFiles, CancellingChangesNothing) {
    form->LastDir = QStringLiteral("/kept");
    form->SavePlaylistToFile1->trigger();
    form->LoadPlaylistFromFile1->trigger();
    EXPECT_EQ(form->LastDir, QStringLiteral("/kept"));
    EXPECT_EQ(list->Count(), 2);
    EXPECT_TRUE(tp.dialogs.messages().isEmpty());
    EXPECT_TRUE(QDir(tp.dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(PlaylistFiles, ARefusedSaveSaysSoAndKeepsTheOldFile) {
    const QString readOnlyFile = tp.path(QStringLiteral("locked.tvx"));
    writeFile(readOnlyFile, "old content");
    QFile::setPermissions(readOnlyFile, QFile::ReadOwner | QFile::ReadGroup);
    save(readOnlyFile);
    EXPECT_EQ(tp.dialogs.messages(), QStringList{QStringLiteral("Error saving list")});
    EXPECT_EQ(contentOf(readOnlyFile), "old content");

    QDir(tp.dir.path()).mkdir(QStringLiteral("ro"));
    const QString folder = tp.path(QStringLiteral("ro"));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    save(folder + QStringLiteral("/new.tvx"));
    EXPECT_EQ(tp.dialogs.messages().size(), 2);
    EXPECT_EQ(tp.dialogs.messages().last(), QStringLiteral("Error saving list"));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/new.tvx")));
    EXPECT_EQ(form->LastDir, folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "no temp left";
}

TEST_F(PlaylistFiles, SavingOverAFileReplacesItWhole) {
    const QString path = tp.path(QStringLiteral("list.tvx"));
    writeFile(path, QByteArray(5000, 'x'));
    save(path);
    EXPECT_EQ(contentOf(path).size(), 580);
    EXPECT_EQ(QDir(tp.dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("list.tvx")});
}

TEST_F(PlaylistFiles, OpeningAMissingOrForeignFileSaysSoAndLeavesTheList) {
    const std::vector<PlaylistEntry> before = list->Rows();
    const QString foreign = tp.path(QStringLiteral("foreign.tvx"));
    writeFile(foreign, "not a playlist at all");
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
    std::vector<PlaylistEntry> stored = {madeRow("x.mp3", "/m/x.mp3")};
    ListFileLook look;
    look.color = colours::clTeal;
    QByteArray bytes = EncodeListFile(look, stored);
    // Cut inside "MultiSelect", which follows the rows.
    bytes.truncate(bytes.indexOf("MultiSelect") + 3);
    const QString path = tp.path(QStringLiteral("cut.tvx"));
    writeFile(path, bytes);

    open(path);
    EXPECT_EQ(tp.dialogs.messages(), QStringList{QStringLiteral("Error loading list")});
    EXPECT_EQ(list->Rows(), stored);
    EXPECT_EQ(list->Color(), colours::clTeal);
}

TEST_F(PlaylistFiles, AFileWithoutRowsOrColourLeavesThoseAlone) {
    ListFileLook look;
    look.color = colours::clWindow;
    look.fontColor = Colour(0x0000FF);
    const QString path = tp.path(QStringLiteral("empty.tvx"));
    writeFile(path, EncodeListFile(look, {}));

    open(path);
    EXPECT_TRUE(tp.dialogs.messages().isEmpty());
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Color(), colours::clMoneyGreen);
    EXPECT_EQ(list->FontColor(), Colour(0x0000FF));
}

TEST_F(PlaylistFiles, AStoredPlaceFarOffScreenIsBroughtWithinReach) {
    ListFileLook look;
    look.left = -2000000000;
    look.width = 2000000000;
    const QString path = tp.path(QStringLiteral("far.tvx"));
    writeFile(path, EncodeListFile(look, {}));
    open(path);
    EXPECT_TRUE(tp.dialogs.messages().isEmpty());
    EXPECT_EQ(list->x(), -32768);
    EXPECT_LE(list->width(), 32767);
}

} // namespace
