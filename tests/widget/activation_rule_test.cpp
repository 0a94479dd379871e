// When the main window's activation handler runs: the rule on the kinds of window that take
// the focus, and the window itself with "Load Last Session at startup" on and a session file
// present, where a second run of the handler would put the saved rows back over the edits.
#include "main_window/ActivationRule.h"
#include "main_window/Unit1.h"
#include "notices/Balloon.h"
#include "notices/Unit2.h"
#include "platform/QtDialogs.h"
#include "playlist/ListFile.h"
#include "playlist/TListView.h"
#include "support/PrivateConfigHome.h"
#include "support/ShowAndActivate.h"
#include "support/TestPlatform.h"
#include "support/TrackRow.h"
#include "widgets/TSpeedButton.h"

#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QStringListModel>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

const PrivateConfigHome configHome; // the File dialog writes its state there

// The window that shows `widget`, made when not there yet.
const QWindow& windowOf(QWidget& widget) {
    widget.winId();
    return *widget.windowHandle();
}

TEST(ActivationRule, OnlyNonModalTopLevelWindowsThatTakeActivationCount) {
    QWidget owner;
    QMenu menu(&owner);
    menu.addAction(QStringLiteral("item"));
    QLineEdit edit(&owner);
    QStringListModel words(QStringList{QStringLiteral("alpha"), QStringLiteral("alpine")});
    QCompleter completer(&words);
    edit.setCompleter(&completer);
    TBalloon notice(nullptr);
    TForm2 about(&owner);
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("t"), QStringLiteral("text"),
                    QMessageBox::Ok, &owner);
    box.setModal(true);
    QFileDialog files(&owner);
    files.setOption(QFileDialog::DontUseNativeDialog);
    QDialog modeless(&owner);
    QWidget plain(nullptr, Qt::Window);
    QWindow dragImage; // as Qt makes the picture that follows a drag
    dragImage.setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                       Qt::WindowDoesNotAcceptFocus);

    const struct {
        const char* name;
        const QWindow& window;
        FocusWindowKind kind;
    } cases[] = {
        {"menu", windowOf(menu), FocusWindowKind::Transient},
        {"completer list", windowOf(*completer.popup()), FocusWindowKind::Transient},
        {"balloon notice", windowOf(notice), FocusWindowKind::Transient},
        {"drag image", dragImage, FocusWindowKind::Transient},
        {"message box", windowOf(box), FocusWindowKind::Modal},
        {"file dialog", windowOf(files), FocusWindowKind::Modal},
        {"dialog shown without modality", windowOf(modeless), FocusWindowKind::Modal},
        {"about window", windowOf(about), FocusWindowKind::OwnWindow},
        {"other top-level window", windowOf(plain), FocusWindowKind::OwnWindow},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClassifyFocusWindow(c.window), c.kind) << c.name;
    }

    // A tooltip, as Qt shows it.
    QToolTip::showText(QPoint(10, 10), QStringLiteral("tip"), &owner);
    const QWidgetList tops = QApplication::topLevelWidgets();
    const auto tip =
        std::find_if(tops.begin(), tops.end(), [](QWidget* w) { return w->inherits("QTipLabel"); });
    ASSERT_NE(tip, tops.end());
    EXPECT_EQ(ClassifyFocusWindow(windowOf(**tip)), FocusWindowKind::Transient);
    QToolTip::hideText();
}

TEST(ActivationRule, RunsAtFirstShowingAndAfterAnOwnWindowOnly) {
    QWidget main;
    QMenu menu;
    TForm2 about(&main);
    QMessageBox box;
    box.setModal(true);
    ActivationTracker tracker;
    const QWindow* mainWindow = &windowOf(main);
    const QWindow* popup = &windowOf(menu);

    EXPECT_TRUE(tracker.FocusMovedTo(mainWindow, true)); // first showing
    EXPECT_FALSE(tracker.FocusMovedTo(nullptr, false));
    EXPECT_FALSE(tracker.FocusMovedTo(mainWindow, true));
    // A pop-up and back, twice: nothing.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(tracker.FocusMovedTo(popup, false));
        EXPECT_FALSE(tracker.FocusMovedTo(mainWindow, true));
    }
    // The about window, a menu inside it, then back: runs.
    EXPECT_FALSE(tracker.FocusMovedTo(&windowOf(about), false));
    EXPECT_FALSE(tracker.FocusMovedTo(popup, false));
    EXPECT_TRUE(tracker.FocusMovedTo(mainWindow, true));
    // A modal box, a menu over it (a completer in a dialog), then back: nothing.
    EXPECT_FALSE(tracker.FocusMovedTo(&windowOf(box), false));
    EXPECT_FALSE(tracker.FocusMovedTo(popup, false));
    EXPECT_FALSE(tracker.FocusMovedTo(mainWindow, true));
    // Another program, then back: nothing.
    EXPECT_FALSE(tracker.FocusMovedTo(&windowOf(about), false));
    tracker.ProgramDeactivated();
    EXPECT_FALSE(tracker.FocusMovedTo(mainWindow, true));
}

// A window manager that shows the window without the focus: the first showing runs the
// handler once all the same, and the focus that comes later runs nothing more.
TEST(ActivationRule, TheFirstShowingRunsOnceWithOrWithoutTheFocus) {
    QWidget main;
    QMessageBox box;
    box.setModal(true);
    const QWindow* mainWindow = &windowOf(main);
    {
        SCOPED_TRACE("no focus, then the focus");
        ActivationTracker tracker;
        EXPECT_TRUE(tracker.ShownWithoutFocus());
        EXPECT_FALSE(tracker.ShownWithoutFocus());
        EXPECT_FALSE(tracker.FocusMovedTo(mainWindow, true));
    }
    {
        SCOPED_TRACE("the focus in time");
        ActivationTracker tracker;
        EXPECT_TRUE(tracker.FocusMovedTo(mainWindow, true));
        EXPECT_FALSE(tracker.ShownWithoutFocus());
    }
    {
        SCOPED_TRACE("a message box before the window had the focus");
        ActivationTracker tracker;
        EXPECT_FALSE(tracker.FocusMovedTo(&windowOf(box), false));
        EXPECT_FALSE(tracker.ShownWithoutFocus()); // it waits for the box to close
        EXPECT_TRUE(tracker.FocusMovedTo(mainWindow, true));
    }
}

// The window as the program starts it, with "Load Last Session at startup" on and a saved
// session of two rows; the test clears the list, and nothing may bring the rows back.
class PopupsKeepTheEdits : public testing::Test {
protected:
    void SetUp() override {
        {
            TListView saved;
            saved.Append(TrackRow("/music/old1.mp3"));
            saved.Append(TrackRow("/music/old2.mp3"));
            WriteListFile(tp.path("loadlast.tvx"), saved);
        }
        form = std::make_unique<TForm1>(tp.platform);
        ASSERT_TRUE(ShowAndActivate(*form));
        ASSERT_EQ(form->ListView1->Count(), 2);
        form->ListView1->Clear();
    }

    // Opens `menu` as the window opens it, waits until it is up, then runs `close` on it.
    void openAndClose(QMenu* menu, const std::function<void(QMenu*)>& close) {
        menu->popup(form->mapToGlobal(QPoint(40, 40)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QCoreApplication::processEvents();
        close(menu);
        QTRY_VERIFY(!menu->isVisible());
        // Activation goes back to the main window (where the platform does not do it).
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QCoreApplication::processEvents();
    }

    TestPlatform tp;
    std::unique_ptr<TForm1> form;
};

TEST_F(PopupsKeepTheEdits, MenusClosedWithEscapeOrAnItem) {
    const auto escape = [](QMenu* menu) { QTest::keyClick(menu, Qt::Key_Escape); };
    const auto firstItem = [](QMenu* menu) {
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    };
    openAndClose(form->PopupMenu1, escape);
    openAndClose(form->PopupMenu2, escape);
    openAndClose(form->PopupMenu2, firstItem); // "Normal"
    openAndClose(form->PopupMenu3, firstItem); // "Insert Total Duration" (on an empty list)
    openAndClose(form->PopupMenu3, escape);
    // The context menu's sub-menu, opened and left with Escape twice.
    openAndClose(form->PopupMenu1, [&](QMenu* menu) {
        menu->setActiveAction(form->N5->menuAction());
        QTest::keyClick(menu, Qt::Key_Right);
        QTRY_VERIFY(form->N5->isVisible());
        QTest::keyClick(form->N5, Qt::Key_Escape);
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    EXPECT_EQ(form->ListView1->Count(), 0);
    EXPECT_EQ(form->BtnMode->text(), QStringLiteral("N"));
}

TEST_F(PopupsKeepTheEdits, APathTypedInTheFileDialogIsAddedOnce) {
    QtDialogs dialogs;
    tp.platform.dialogs = &dialogs;
    const QString track = tp.path("typed.mp3");
    QFile file(track);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    form->LastDir = tp.dir.path();
    bool typed = false;
    // Inside the dialog: the name is typed letter by letter, so the completer's list pops up
    // over the dialog, then Return takes it. A dialog that does not go as planned is closed.
    QTimer::singleShot(0, [&] {
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())));
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* files = dialog->findChild<QFileSystemModel*>();
        // The folder is read in the background; the completer offers names once it is in.
        if (edit == nullptr || edit->completer() == nullptr || files == nullptr ||
            !QTest::qWaitFor([&] { return files->index(track).isValid(); })) {
            dialog->reject();
            return;
        }
        QTest::keyClicks(edit, QStringLiteral("typ"));
        if (!QTest::qWaitFor([&] { return edit->completer()->popup()->isVisible(); })) {
            dialog->reject();
            return;
        }
        QTest::keyClicks(edit->completer()->popup(), QStringLiteral("ed.mp3"));
        QTest::keyClick(edit->completer()->popup(), Qt::Key_Escape);
        typed = edit->text() == QStringLiteral("typed.mp3");
        QTest::keyClick(edit, Qt::Key_Return);
        if (dialog->isVisible()) {
            dialog->reject();
        }
    });
    form->OpenFile1->trigger();
    ASSERT_TRUE(typed);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QCoreApplication::processEvents();
    ASSERT_EQ(form->ListView1->Count(), 1);
    EXPECT_EQ(form->ListView1->Row(0).path(), QFile::encodeName(track));
}

} // namespace
