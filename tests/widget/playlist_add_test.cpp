// Adding tracks to the main window's list: one path, a folder, drops, the "&File" dialog and
// "Select Directory", against real files in a temporary folder.
#include "main_window/Unit1.h"
#include "notices/Balloon.h"
#include "playlist/ListFile.h"
#include "playlist/TListView.h"
#include "support/TestPlatform.h"
#include "support/TrackRow.h"
#include "widgets/TSpinEdit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <cstdio>
#include <fcntl.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Compared with BalloonControl1->Text(), which is a string list.
const QStringList kNotSupported = {
    QStringLiteral("File format is not supported.\r\n"
                   "Supported file format : *.mp3 , *.wma , *.wav , *.mid")};

// Counts visible TBalloon windows whatever they say, so a test can expect one more notice for each
// refused file.
int VisibleNotices() {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<TBalloon*>(w) != nullptr && w->isVisible()) {
            ++count;
        }
    }
    return count;
}

// Puts the process's current directory back when it goes out of scope.
struct CurrentDirectoryGuard {
    QString saved = QDir::currentPath();
    ~CurrentDirectoryGuard() { QDir::setCurrent(saved); }
};

// nftw walks the tree by byte paths. FTW_DEPTH removes a folder's contents before the folder
// itself, and FTW_PHYS removes links instead of following them. A nonzero result from remove stops
// the walk, and 16 caps the descriptors it keeps open.
void RemoveTreeByBytes(const QByteArray& root) {
    ::nftw(
        root.constData(),
        [](const char* path, const struct stat*, int, FTW*) { return ::remove(path); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

class AddTracks : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(media.isValid());
        // Expected paths are built from root, so they match the form's resolved paths even where
        // the temporary folder's own path goes through a link.
        root = QFile::encodeName(QDir(media.path()).canonicalPath());
        form = std::make_unique<TForm1>(tp.platform);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        list = form->ListView1;
        // Every test starts with zero rows.
        list->Clear();
    }
    // Qt removes folders by decoded names, which cannot reach a name that is not UTF-8.
    void TearDown() override { RemoveTreeByBytes(QFile::encodeName(media.path())); }

    // Creates `name` (a file, or a folder when it ends in '/') under the media folder.
    QByteArray make(const QByteArray& name, const QByteArray& content = {}) {
        // A name ending in '/' creates a folder and returns its path without the slash; for
        // example, "album/" returns root + "/album".
        const QByteArray path = root + '/' + name;
        if (name.endsWith('/')) {
            EXPECT_EQ(::mkdir(path.constData(), 0755), 0) << path.constData();
            return path.chopped(1);
        }
        // By the bytes of the name, which need not be UTF-8.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0) << path.constData();
        if (fd >= 0) {
            // A short write fails the test; empty content leaves an empty file.
            EXPECT_EQ(::write(fd, content.constData(), std::size_t(content.size())),
                      content.size());
            ::close(fd);
        }
        return path;
    }
    // A playlist file holding rows X and Y.
    QByteArray makePlaylist(const QByteArray& name) {
        // The playlist is written from a separate list view, so the form's rows stay untouched
        // until the file is added.
        TListView other;
        other.Append(TrackRow("x.mp3", "/elsewhere/x.mp3"));
        other.Append(TrackRow("y.wav", "/elsewhere/y.wav"));
        const QByteArray path = root + '/' + name;
        WriteListFile(QFile::decodeName(path), other);
        return path;
    }
    // Gives the rows in list order, for comparing the whole list at once.
    QList<QByteArray> paths() const {
        QList<QByteArray> out;
        for (const PlaylistEntry& row : list->Rows()) {
            out.append(row.path());
        }
        return out;
    }
    QList<QByteArray> captions() const {
        QList<QByteArray> out;
        for (const PlaylistEntry& row : list->Rows()) {
            out.append(row.caption);
        }
        return out;
    }

    // Declared before form, so by member order it is destroyed after the form.
    QTemporaryDir media;
    QByteArray root; // the media folder, symbolic links resolved
    TestPlatform tp;
    std::unique_ptr<TForm1> form;
    // Does not own the list view; it belongs to form and lives as long as form.
    TListView* list = nullptr;
};

// The names mix extension case, spaces, quotes, a leading dash, a newline, bytes that are not
// UTF-8 and a file never created. Every one of them becomes a row, so a missing file is still
// added.
TEST_F(AddTracks, MediaFilesBecomeRowsWithTheirAbsolutePath) {
    const QList<QByteArray> names = {
        "a.mp3",        "B.WAV",     "c.Wma",         "d.mid",        "with space.mp3",
        "q\"uo'te.mp3", "-dash.mp3", "new\nline.mp3", "\xff\xfe.mp3", "not-there.mp3",
    };
    for (const QByteArray& name : names) {
        if (name != "not-there.mp3") {
            make(name);
        }
        form->FileToListView(root + '/' + name);
    }
    form->FileToListView(root + "/a.mp3"); // no check for duplicates
    ASSERT_EQ(list->Count(), names.size() + 1);
    // Each row keeps the name as given for its caption, one sub-item holding the absolute path,
    // and fixed image, state and data values.
    for (int i = 0; i < names.size(); ++i) {
        const PlaylistEntry& row = list->Row(i);
        EXPECT_EQ(row.caption, names[i]);
        EXPECT_EQ(row.subItems, QList<QByteArray>{root + '/' + names[i]});
        EXPECT_EQ(row.imageIndex, 0);
        EXPECT_EQ(row.stateIndex, -1);
        EXPECT_EQ(row.overlayIndex, -1);
        EXPECT_EQ(row.data, 0);
        EXPECT_EQ(row.subItemImages, QList<std::int16_t>{-1});
    }
    EXPECT_EQ(list->Row(names.size()).path(), root + "/a.mp3");
    EXPECT_EQ(VisibleNotices(), 0);
}

TEST_F(AddTracks, ALongNameIsElidedAndItsRowTellsTheFullPath) {
    const QByteArray name = "A very long name of a track that does not fit into the list.mp3";
    make(name);
    form->FileToListView(root + '/' + name);
    ASSERT_EQ(list->Count(), 1);
    const QModelIndex cell = list->model()->index(0, 0);
    // The tooltip carries the full path, because the visible caption is cut short.
    EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(), QFile::decodeName(root + '/' + name));
    EXPECT_EQ(list->textElideMode(), Qt::ElideRight);
    // The name's column ends inside the list's visible width: the text is cut with "…" there.
    EXPECT_LE(list->visualRect(cell).right(), list->viewport()->width());
    EXPECT_GT(list->fontMetrics().horizontalAdvance(QFile::decodeName(name)),
              list->visualRect(cell).width());
}

// alias is a link to real. The guard puts the current directory back after the test changes it to
// the media folder.
TEST_F(AddTracks, RelativePathsAndLinkedFoldersResolveToAbsolutePaths) {
    make("real/");
    ASSERT_EQ(::symlink((root + "/real").constData(), (root + "/alias").constData()), 0);
    CurrentDirectoryGuard guard;
    ASSERT_TRUE(QDir::setCurrent(media.path()));
    const QString before = QDir::currentPath();

    // The inputs are a plain relative name, a path with ".." and ".", a path through the link,
    // ".." inside a folder that does not exist, doubled slashes, and the QString overload. Every
    // one of them ends up as a clean absolute path under root, with the link resolved.
    form->FileToListView(QByteArray("song.mp3"));
    form->FileToListView(QByteArray("real/../real/./in.wav"));
    form->FileToListView(QByteArray("alias/linked.mid"));
    form->FileToListView(QByteArray("nowhere/../nowhere/ghost.mp3"));
    form->FileToListView(root + "//real//two.mp3");
    form->FileToListView(QStringLiteral("real/from-text.mp3"));

    EXPECT_EQ(paths(), (QList<QByteArray>{root + "/song.mp3", root + "/real/in.wav",
                                          root + "/real/linked.mid", root + "/nowhere/ghost.mp3",
                                          root + "/real/two.mp3", root + "/real/from-text.mp3"}));
    // The caption is only the file's name, even though the path went through "..".
    EXPECT_EQ(captions()[3], QByteArray("ghost.mp3"));
    EXPECT_EQ(QDir::currentPath(), before);
}

// The title is set first so the test can show that notices leave it alone. Each refused path gives
// one more visible notice: a text file, ".bak" after ".mp3", no extension, a folder and a missing
// ".ogg".
TEST_F(AddTracks, OtherFilesAreRefusedWithANoticeEach) {
    form->BalloonControl1->setTitle(QStringLiteral("kept"));
    const QList<QByteArray> refused = {make("notes.txt"), make("song.mp3.bak"), make("noext"),
                                       make("Music/"), root + "/missing.ogg"};
    for (int i = 0; i < refused.size(); ++i) {
        form->FileToListView(refused[i]);
        EXPECT_EQ(VisibleNotices(), i + 1) << refused[i].constData();
    }
    EXPECT_EQ(list->Count(), 0);
    const TBalloonControl& notice = *form->BalloonControl1;
    EXPECT_EQ(notice.Control(), static_cast<QWidget*>(list));
    EXPECT_EQ(notice.Vertical(), blnTop);
    EXPECT_EQ(notice.Horizontal(), blnRight);
    EXPECT_EQ(notice.Duration(), 2);
    EXPECT_EQ(notice.Text(), kNotSupported);
    EXPECT_EQ(notice.Title(), QStringLiteral("kept"));
    // Refusals use the balloon only; no dialog is shown.
    EXPECT_TRUE(tp.dialogs.shown.isEmpty());
}

// A playlist file, here with an upper-case extension, replaces the old row with its own two rows.
// A damaged playlist and a missing one each give "Error loading list" and leave those two rows in
// place.
TEST_F(AddTracks, PlaylistFilesReplaceTheRowsOrAreReportedAsErrors) {
    list->Append(TrackRow("old.mp3", "/old.mp3"));
    form->FileToListView(makePlaylist("list.TVX"));
    EXPECT_EQ(paths(), (QList<QByteArray>{"/elsewhere/x.mp3", "/elsewhere/y.wav"}));
    EXPECT_TRUE(tp.dialogs.messages().isEmpty());

    form->FileToListView(make("damaged.tvx", "not a playlist"));
    form->FileToListView(root + "/gone.tvx");
    EXPECT_EQ(tp.dialogs.messages(), QStringList(2, QStringLiteral("Error loading list")));
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(VisibleNotices(), 0);

    // A name that is not UTF-8 (Latin-1 bytes) is opened by its own bytes.
    const QByteArray latin1 = root + "/caf\xe9.tvx";
    // A plain playlist is renamed by bytes to a Latin-1 name. Adding it replaces the row appended
    // again, and no new message appears.
    ASSERT_EQ(::rename(makePlaylist("plain.tvx").constData(), latin1.constData()), 0);
    list->Append(TrackRow("old.mp3", "/old.mp3"));
    form->FileToListView(latin1);
    EXPECT_EQ(paths(), (QList<QByteArray>{"/elsewhere/x.mp3", "/elsewhere/y.wav"}));
    EXPECT_EQ(tp.dialogs.messages().size(), 2);
}

TEST_F(AddTracks, AFolderGivesItsMediaFilesGroupedByKind) {
    const QByteArray folder = make("album/");
    for (const char* name :
         {"b.wav", "a.mp3", "c.mid", "D.MP3", "e.WMA", "notes.txt", "f.mp3.bak", ".hidden.mp3"}) {
        make("album/" + QByteArray(name));
    }
    make("album/x.mp3/");
    make("album/sub/");
    make("album/sub/inner.mp3");

    // The busy cursor shows while the folder is scanned and its rows are added.
    QList<Qt::CursorShape> cursors;
    // Records the override cursor at each row insertion. Seven WaitCursor entries show the busy
    // cursor stayed up for every row, and the check after it shows the cursor was removed
    // afterwards.
    QObject::connect(&list->Model(), &QAbstractItemModel::rowsInserted, form.get(), [&] {
        const QCursor* cursor = QApplication::overrideCursor();
        cursors.append(cursor != nullptr ? cursor->shape() : Qt::ArrowCursor);
    });
    form->ParseDir(folder);
    const QList<QByteArray> rows = captions();
    ASSERT_EQ(rows.size(), 7) << rows.join(' ').constData();
    // The MP3 group first, then WAV, WMA and MIDI, each by name without regard to case.
    EXPECT_EQ(rows, (QList<QByteArray>{".hidden.mp3", "a.mp3", "D.MP3", "x.mp3", "b.wav", "e.WMA",
                                       "c.mid"}));
    EXPECT_EQ(cursors, QList<Qt::CursorShape>(7, Qt::WaitCursor));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(paths().contains(folder + "/x.mp3"));
    EXPECT_EQ(VisibleNotices(), 0);

    // A folder given with its trailing '/' gives the same rows; a missing one gives none.
    list->Clear();
    // The trailing slash gives the same seven rows, and a missing folder leaves the count
    // unchanged.
    form->ParseDir(folder + '/');
    EXPECT_EQ(list->Count(), 7);
    EXPECT_TRUE(paths().contains(folder + "/b.wav"));
    form->ParseDir(root + "/missing");
    EXPECT_EQ(list->Count(), 7);
}

// A numbered album comes in as a file manager lists it: numbers by value, whatever the order
// the file system keeps its names in.
TEST_F(AddTracks, AFolderGivesEachKindInNaturalNameOrder) {
    // In the expected order, T1 and t1 differ only by case; t02b counts as 2 and so follows t2;
    // t100 follows t10. The WAV group comes after all MP3s, with A.wav before b.wav.
    const QByteArray folder = make("numbered/");
    const QList<QByteArray> names = {"t10.mp3", "t2.mp3", "T1.mp3", "t02b.mp3", "t100.mp3",
                                     "t9.mp3",  "b.wav",  "A.wav",  "t1.mp3"};
    for (const QByteArray& name : names) {
        make("numbered/" + name);
    }
    form->ParseDir(folder);
    EXPECT_EQ(captions(), (QList<QByteArray>{"T1.mp3", "t1.mp3", "t2.mp3", "t02b.mp3", "t9.mp3",
                                             "t10.mp3", "t100.mp3", "A.wav", "b.wav"}));
}

TEST_F(AddTracks, UnreadableFolderAddsNothingAndSaysNothing) {
    const QByteArray folder = make("locked/");
    make("locked/a.mp3");
    // When access still succeeds, as it can for a user who ignores permissions, the test is
    // skipped. Permissions are restored before the checks so that TearDown can remove the folder.
    ASSERT_EQ(::chmod(folder.constData(), 0), 0);
    if (::access(folder.constData(), R_OK) == 0) {
        ::chmod(folder.constData(), 0755);
        GTEST_SKIP() << "permissions do not hold for this user";
    }
    form->ParseDir(folder);
    ::chmod(folder.constData(), 0755);
    EXPECT_EQ(list->Count(), 0);
    EXPECT_TRUE(tp.dialogs.shown.isEmpty());
}

// The dropped list holds two media files around a playlist, a missing file, a broken link and a
// folder. The playlist replaces every earlier row, including first.mp3. The missing file and the
// broken link add nothing and raise no notice, and the rows after them are appended.
TEST_F(AddTracks, DroppedItemsAreTakenInOrder) {
    list->Append(TrackRow("old.mp3", "/old.mp3"));
    const QByteArray folder = make("drop/");
    make("drop/in-folder.wav");
    ASSERT_EQ(::symlink((root + "/gone.mp3").constData(), (root + "/broken.mp3").constData()), 0);
    form->WMDropFiles({make("first.mp3"), makePlaylist("list.tvx"), root + "/vanished.mp3",
                       root + "/broken.mp3", make("second.mp3"), folder});
    // The playlist's rows replace all rows; what follows it is appended after them.
    EXPECT_EQ(paths(), (QList<QByteArray>{"/elsewhere/x.mp3", "/elsewhere/y.wav",
                                          root + "/second.mp3", folder + "/in-folder.wav"}));
    EXPECT_TRUE(tp.dialogs.shown.isEmpty());
    EXPECT_EQ(VisibleNotices(), 0);
}

// When the enter event is not accepted, no drop is sent and the result is {false, IgnoreAction}.
class WindowDrops : public AddTracks {
protected:
    // Drags `mime` onto `target` at `pos` and drops it there; returns the drop's outcome.
    std::pair<bool, Qt::DropAction> drop(QWidget* target, QPoint pos, const QMimeData& mime,
                                         Qt::DropActions actions) {
        QDragEnterEvent enter(pos, actions, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted()) {
            return {false, Qt::IgnoreAction};
        }
        QDropEvent dropEvent(pos, actions, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropEvent);
        return {dropEvent.isAccepted(), dropEvent.dropAction()};
    }
};

TEST_F(WindowDrops, FileManagerDropsAnywhereAddTheirFiles) {
    // The URI list holds the spaced name percent-encoded, a remote https URL that is skipped, and
    // the Latin-1 name percent-encoded by its bytes, so each drop adds two rows.
    const QByteArray spaced = make("with space #1.mp3");
    const QByteArray raw = make("\xe9t\xe9.mid"); // Latin-1 bytes, not UTF-8
    QMimeData mime;
    mime.setData(QStringLiteral("text/uri-list"),
                 "file://" + QUrl::toPercentEncoding(QFile::decodeName(spaced), "/") + "\r\n" +
                     "https://example.com/remote.mp3\r\n" + "file://" +
                     root.toPercentEncoding("/") + "/%E9t%E9.mid\r\n");
    // On the window itself, asked as a move: taken as a copy, so the source deletes nothing.
    const auto [accepted, action] =
        drop(form.get(), QPoint(5, 5), mime, Qt::MoveAction | Qt::CopyAction);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(action, Qt::CopyAction);
    // Handled once the drop is over.
    EXPECT_EQ(list->Count(), 0);
    // The rows arrive from the event loop, so qWaitFor processes events for up to 5 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->Count() == 2; }, 5000));
    EXPECT_EQ(paths(), (QList<QByteArray>{spaced, raw}));

    // On the list, which passes drags from elsewhere on to the window.
    drop(list->viewport(), QPoint(10, 10), mime, Qt::CopyAction);
    // Every later drop adds the same two rows, bringing the count to 4, 6 and then 8.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->Count() == 4; }, 5000));
    // On a button.
    drop(form->BitBtn2, QPoint(3, 3), mime, Qt::LinkAction);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->Count() == 6; }, 5000));
    // On the text field of a countdown box, which takes no drops of its own.
    auto* field = form->SpinEdit1->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    drop(field, QPoint(3, 3), mime, Qt::CopyAction);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->Count() == 8; }, 5000));
    // The countdown value stays 0, so the field did not take the dropped text.
    EXPECT_EQ(form->SpinEdit1->Value(), 0);
}

// Plain text and the list's own row-drag format are both refused at drag enter. processEvents lets
// any queued handling run before the rows are counted.
TEST_F(WindowDrops, DragsWithoutFilesAreNotTaken) {
    QMimeData text;
    text.setText(QStringLiteral("/some/file.mp3"));
    EXPECT_FALSE(drop(form.get(), QPoint(5, 5), text, Qt::CopyAction).first);
    QMimeData rows;
    rows.setData(QString::fromLatin1(TListView::kRowDragFormat), {});
    EXPECT_FALSE(drop(form.get(), QPoint(5, 5), rows, Qt::MoveAction).first);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->Count(), 0);
}

class FileDialog : public AddTracks {};

// The dialog returns a media file, a ".txt" path containing "/./" and a playlist, with filter 6.
// All three become rows exactly as given, the playlist is not loaded, and no notice appears.
// LastDir becomes the files' folder.
TEST_F(FileDialog, ChosenFilesBecomeRowsExactlyAsGiven) {
    form->LastDir = QStringLiteral("/start/here");
    const QString first = QFile::decodeName(make("one.mp3"));
    const QString second = QFile::decodeName(root) + QStringLiteral("/./two.txt");
    const QString third = QFile::decodeName(makePlaylist("list.tvx"));
    tp.dialogs.files.enqueue({first, second, third});
    tp.dialogs.filterIndexes.enqueue(6);
    form->BitBtn1->click();

    EXPECT_EQ(paths(), (QList<QByteArray>{QFile::encodeName(first), QFile::encodeName(second),
                                          QFile::encodeName(third)}));
    EXPECT_EQ(captions(), (QList<QByteArray>{"one.mp3", "two.txt", "list.tvx"}));
    EXPECT_EQ(form->LastDir, QFile::decodeName(root));
    EXPECT_EQ(VisibleNotices(), 0);
    ASSERT_EQ(tp.dialogs.shown.size(), 1);
    const Dialogs::FileDialogRequest& opened = tp.dialogs.shown[0].request;
    EXPECT_EQ(tp.dialogs.shown[0].kind, FakeDialogs::Shown::Kind::OpenFiles);
    EXPECT_EQ(opened.directory, QStringLiteral("/start/here"));
    // The filter alternates a label with its pattern, and index 1 selects the first pair.
    EXPECT_EQ(opened.filter, QStringLiteral("Media Files|*.mp3;*.wav;*.wma;*.mid|mp3 (*.mp3)|"
                                            "*.mp3|wav (*.wav)|*.wav|wma (*.wma)|*.wma|MIDI "
                                            "(*.mid)|*.mid|Any|*.*"));
    EXPECT_EQ(opened.filterIndex, 1);
    EXPECT_TRUE(opened.fileName.isEmpty());

    // "Select Files" opens the same dialog again, with the filter and first file chosen last.
    form->OpenFile1->trigger();
    // No answer is queued for this second opening, so it is cancelled. It still carries filter 6,
    // the first file's name and the new LastDir.
    ASSERT_EQ(tp.dialogs.shown.size(), 2);
    const Dialogs::FileDialogRequest& again = tp.dialogs.shown[1].request;
    EXPECT_EQ(again.filterIndex, 6);
    EXPECT_EQ(again.fileName, QStringLiteral("one.mp3"));
    EXPECT_EQ(again.directory, QFile::decodeName(root));
    // That one was cancelled: nothing changed.
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(form->LastDir, QFile::decodeName(root));
}

// The chosen folder is scanned into rows. The browse dialog starts from an empty folder, and
// LastDir is left unchanged.
TEST_F(FileDialog, SelectDirectoryScansTheChosenFolder) {
    form->LastDir = QStringLiteral("/kept");
    const QByteArray folder = make("chosen/");
    make("chosen/a.mp3");
    make("chosen/b.mid");
    tp.dialogs.directories.enqueue(QFile::decodeName(folder));
    form->SelectDirectory1->trigger();
    EXPECT_EQ(paths(), (QList<QByteArray>{folder + "/a.mp3", folder + "/b.mid"}));
    ASSERT_EQ(tp.dialogs.shown.size(), 1);
    EXPECT_EQ(tp.dialogs.shown[0].kind, FakeDialogs::Shown::Kind::Directory);
    EXPECT_EQ(tp.dialogs.shown[0].text, QStringLiteral("Select folder having media files."));
    EXPECT_EQ(tp.dialogs.directoryStarts, QStringList{QString()});
    EXPECT_EQ(form->LastDir, QStringLiteral("/kept"));

    // Nothing is queued for this trigger, so the dialog is cancelled and the rows stay.
    form->SelectDirectory1->trigger(); // cancelled
    EXPECT_EQ(list->Count(), 2);
}

// An existing starting folder is passed on to the dialog. A path that is not a folder starts the
// dialog from an empty string; that call finds no queued answer, so it returns false and empties
// folder.
TEST_F(FileDialog, BrowseForFolderStartsOnlyAtAnExistingFolder) {
    const QString existing = QFile::decodeName(make("here/"));
    QString folder = existing;
    tp.dialogs.directories.enqueue(QStringLiteral("/chosen"));
    EXPECT_TRUE(form->BrowseForFolder(QStringLiteral("c"), QString(), folder));
    EXPECT_EQ(folder, QStringLiteral("/chosen"));

    folder = QStringLiteral("/not/a/folder");
    EXPECT_FALSE(form->BrowseForFolder(QStringLiteral("c"), QString(), folder));
    EXPECT_TRUE(folder.isEmpty());
    EXPECT_EQ(tp.dialogs.directoryStarts, (QStringList{existing, QString()}));
}

} // namespace
