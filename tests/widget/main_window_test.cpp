// The main window: its controls, keys, close routes and the error box.
#include "framework/ErrorBox.h"
#include "framework/PictureButton.h"
#include "main_window/Unit1.h"
#include "playlist/TListView.h"
#include "support/ShowAndActivate.h"
#include "support/TestPlatform.h"
#include "widgets/StatusBar.h"
#include "widgets/TShape.h"
#include "widgets/TSpeedButton.h"
#include "widgets/TSpinEdit.h"
#include "widgets/TTrackBar.h"
#include "widgets/TYTrackBar.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Each test builds its own TestPlatform and a TForm1 on it, then shows and activates the window
// before the test body runs, so focus and key events reach a live, active window.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The form takes tp.platform, so everything it does outside itself goes through the test
        // platform.
        form = std::make_unique<TForm1>(tp.platform);
        // ASSERT in SetUp ends the test at once if the window cannot be shown and activated,
        // because every check below depends on focus and key delivery.
        ASSERT_TRUE(ShowAndActivate(*form));
    }
    // Leaves `action` routed but without its handler, so that only the key routing is seen.
    static void unbind(QObject* sender) { QObject::disconnect(sender, nullptr, nullptr, nullptr); }
    // Moves focus to the widget and then runs pending events so the focus change has landed before
    // any key is sent.
    void focus(QWidget* widget) {
        widget->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        // Focus may also sit on a child of the widget, so the check accepts either the widget
        // itself or any widget it contains.
        ASSERT_TRUE(widget->hasFocus() || widget->isAncestorOf(QApplication::focusWidget()));
    }

    // Declared before form, so the platform is destroyed after the window that was built on it;
    // members are destroyed in reverse order.
    TestPlatform tp;
    std::unique_ptr<TForm1> form;
};

// Checks each control's parent and geometry against the fixed layout, then the window size, texts
// and starting state.
TEST_F(MainWindow, ControlsSitWhereTheLayoutPutsThem) {
    TForm1& f = *form;
    struct Place {
        QWidget* control;
        QWidget* parent;
        QRect geometry;
    };
    // Each geometry is x, y, width and height in the coordinates of the listed parent, so a
    // control moved to another parent fails both checks.
    const Place places[] = {
        {f.ListView1, &f, {21, 11, 253, 134}},
        {f.BitBtn1, &f, {196, 152, 79, 33}},
        {f.Panel2, &f, {20, 150, 162, 39}},
        {f.ImPlay, f.Panel2, {5, 3, 50, 32}},
        {f.ImPause, f.Panel2, {56, 3, 50, 32}},
        {f.ImStop, f.Panel2, {107, 3, 50, 32}},
        {f.Panel1, &f, {21, 192, 211, 29}},
        {f.ImRew, f.Panel1, {4, 5, 50, 20}},
        {f.ImFF, f.Panel1, {55, 5, 50, 20}},
        {f.ImPrev, f.Panel1, {106, 5, 50, 20}},
        {f.ImNext, f.Panel1, {157, 5, 50, 20}},
        {f.BtnMode, &f, {250, 196, 23, 22}},
        {f.TrackBar2, &f, {13, 223, 265, 37}},
        {f.Panel3, &f, {22, 267, 250, 24}},
        {f.TrackBar1, f.Panel3, {5, 4, 243, 15}},
        {f.GroupBox1, &f, {21, 300, 253, 73}},
        {f.SpinEdit1, f.GroupBox1, {48, 16, 35, 22}},
        {f.SpinEdit2, f.GroupBox1, {118, 16, 35, 22}},
        {f.SpinEdit3, f.GroupBox1, {187, 16, 35, 22}},
        {f.Shape1, f.GroupBox1, {232, 18, 9, 12}},
        {f.SpeedButton1, f.GroupBox1, {38, 43, 73, 25}},
        {f.SpeedButton2, f.GroupBox1, {138, 43, 73, 25}},
        {f.BitBtn2, &f, {21, 383, 253, 36}},
        {f.StatusBar1, &f, {0, 430, 296, 19}},
    };
    for (const Place& p : places) {
        // The class name labels any failure, so a mismatch shows which control was out of place.
        SCOPED_TRACE(p.control->metaObject()->className());
        EXPECT_EQ(p.control->parentWidget(), p.parent);
        EXPECT_EQ(p.control->geometry(), p.geometry);
    }
    EXPECT_EQ(f.size(), QSize(296, 449));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Tovix v1.01"));
    EXPECT_EQ(f.BitBtn1->text(), QStringLiteral("&File"));
    EXPECT_EQ(f.BitBtn2->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(f.BtnMode->text(), QStringLiteral("N"));
    EXPECT_EQ(f.GroupBox1->title(), QStringLiteral("Shutdown Computer After  "));
    // At start the shutdown indicator is hidden and neither timer runs.
    EXPECT_FALSE(f.Shape1->isVisible());
    EXPECT_FALSE(f.Timer1->isActive());
    EXPECT_FALSE(f.Timer2->isActive());
    EXPECT_EQ(f.SpinEdit1->MaxValue(), 99);
    EXPECT_EQ(f.SpinEdit2->MaxValue(), 59);
    EXPECT_EQ(f.SpinEdit3->MaxValue(), 59);
    // The seek bar's maximum stays at 1 until a track's length is known.
    EXPECT_EQ(f.TrackBar1->Max(), 1);
    EXPECT_EQ(f.TrackBar2->maximum(), 20);
    EXPECT_TRUE(f.LoadLastSessionatstart1->isChecked());
    // After show and activate, focus starts on BitBtn1.
    EXPECT_TRUE(f.BitBtn1->hasFocus());
    // Every transport picture got its raised face.
    for (PictureButton* b : {f.ImPlay, f.ImPause, f.ImStop, f.ImRew, f.ImFF, f.ImPrev, f.ImNext}) {
        // A null picture would mean the button was left without its face.
        EXPECT_FALSE(b->Picture().isNull());
    }
    EXPECT_EQ(f.ImPlay->size(), QSize(50, 32));
    EXPECT_EQ(f.ImRew->size(), QSize(50, 20));
}

// Only the status bar tracks the window: it stays 19 high, spans the new width of 400 and sits at
// y = 520 - 19 = 501, while BitBtn2 keeps its layout place.
TEST_F(MainWindow, OnlyTheStatusBarFollowsAResize) {
    form->resize(400, 520);
    // Runs events so the resize is delivered and the layout has run before any geometry is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->StatusBar1->geometry(), QRect(0, 520 - 19, 400, 19));
    EXPECT_EQ(form->BitBtn2->geometry(), QRect(21, 383, 253, 36));
}

TEST_F(MainWindow, MenuShortcutsWinOverEveryFocusedControl) {
    TForm1& f = *form;
    // Two rows, with the second made current before each key, so a letter that leaked into the
    // list could move the selection.
    f.ListView1->Append({"Pop.mp3", {"/music/Pop.mp3"}, 0, -1, -1, 0, {-1}});
    f.ListView1->Append({"Rock.mp3", {"/music/Rock.mp3"}, 0, -1, -1, 0, {-1}});
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        QAction* action;
    };
    // Each entry is a key, its modifiers and the action that key must trigger.
    const Case cases[] = {
        {Qt::Key_P, Qt::NoModifier, f.Play1},
        {Qt::Key_S, Qt::NoModifier, f.Stop1},
        {Qt::Key_A, Qt::NoModifier, f.Pause1},
        {Qt::Key_N, Qt::NoModifier, f.Next1},
        {Qt::Key_V, Qt::NoModifier, f.Prev1},
        {Qt::Key_F, Qt::NoModifier, f.FF1},
        {Qt::Key_R, Qt::NoModifier, f.Rew1},
        {Qt::Key_U, Qt::NoModifier, f.VolUp1},
        {Qt::Key_D, Qt::NoModifier, f.VolDown1},
        {Qt::Key_F, Qt::ControlModifier, f.OpenFile1},
        {Qt::Key_D, Qt::ControlModifier, f.SelectDirectory1},
        {Qt::Key_O, Qt::ControlModifier, f.LoadPlaylistFromFile1},
        {Qt::Key_S, Qt::ControlModifier, f.SavePlaylistToFile1},
        {Qt::Key_Delete, Qt::NoModifier, f.RemoveFromList1},
        {Qt::Key_X, Qt::ControlModifier, f.ClearAll1},
    };
    // With every handler disconnected, triggering an action changes nothing in the window, so all
    // cases can run one after another on the same form.
    for (const Case& c : cases) {
        unbind(c.action);
    }
    // A button, the list, the volume slider and a spin edit, each of which handles keys of its
    // own.
    QWidget* focusHolders[] = {f.BitBtn1, f.ListView1, f.TrackBar2, f.SpinEdit2};
    for (QWidget* holder : focusHolders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 on %2")
                             .arg(c.action->text(), holder->metaObject()->className())
                             .toStdString());
            focus(holder);
            // The current row is reset to 1 for every case, so the check after the key is not
            // affected by earlier cases.
            f.ListView1->setCurrentIndex(f.ListView1->Model().index(1, 0));
            // The spin edit's text is saved first so a typed letter would show as a change.
            const QString spinText = f.SpinEdit2->text();
            // A fresh spy for each case counts only this key's triggers.
            QSignalSpy triggered(c.action, &QAction::triggered);
            // The key goes to whatever widget holds focus, which may be a child of the holder.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(c.key), c.modifiers);
            // Exactly one trigger: the shortcut fired and did not fire twice.
            EXPECT_EQ(triggered.count(), 1);
            // The key never reached the control: the list did not jump to "Pop", the spin
            // edit did not take the letter.
            EXPECT_EQ(f.ListView1->currentIndex().row(), 1);
            EXPECT_EQ(f.SpinEdit2->text(), spinText);
        }
    }
}

// X alone has to leave typing controls alone but press Exit elsewhere.
TEST_F(MainWindow, XAlonePressesExitOnlyFromControlsWithoutTyping) {
    TForm1& f = *form;
    struct Case {
        QWidget* focus;
        bool closes;
    };
    // From the list and the spin edits X does nothing; from the slider or either button it clicks
    // BitBtn2 and the window is hidden.
    const Case cases[] = {{f.ListView1, false}, {f.SpinEdit1, false}, {f.SpinEdit3, false},
                          {f.TrackBar2, true},  {f.BitBtn2, true},    {f.BitBtn1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus->metaObject()->className());
        // An earlier case that closed the window leaves it hidden, so it is shown again and the
        // test waits until it is exposed before focus is set.
        if (!f.isVisible()) {
            f.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        }
        focus(c.focus);
        // The spy on the Exit button's clicked signal tells a real press apart from the window
        // hiding for some other reason.
        QSignalSpy pressed(f.BitBtn2, &QPushButton::clicked);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
        EXPECT_EQ(pressed.count(), c.closes ? 1 : 0);
        // The window is hidden exactly in the cases where X counts as pressing Exit.
        EXPECT_EQ(f.isVisible(), !c.closes);
    }
}

// Alt+F / Alt+X go through the window system's shortcut map, which the offscreen platform
// does not drive: tests/e2e/keys_e2e.sh presses them on the real window.

TEST_F(MainWindow, EveryCloseRouteClosesTheWindow) {
    // Three ways to close the window: clicking the Exit button, triggering the Exit action, and
    // calling close() directly.
    const std::function<void(TForm1&)> routes[] = {
        [](TForm1& f) { QTest::mouseClick(f.BitBtn2, Qt::LeftButton); },
        [](TForm1& f) { f.Exit1->trigger(); },
        [](TForm1& f) { f.close(); },
    };
    for (const auto& route : routes) {
        // Each route gets its own platform and form, so a window closed by one route is not reused
        // by the next; the platform is declared first so it outlives the form.
        TestPlatform platform;
        TForm1 f(platform.platform);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        route(f);
        EXPECT_FALSE(f.isVisible());
    }
}

// ErrorBoxText adds a full stop only when the last character's code is above '.'.
TEST(ErrorBox, AddsAFullStopOnlyAfterACharacterAboveIt) {
    // '!' (0x21) and ')' (0x29) come before '.' (0x2E) and get nothing; '/' (0x2F) comes after it
    // and gets a full stop; a null message stays null.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("No MCI device open"), QStringLiteral("No MCI device open.")},
        {QStringLiteral("Already ends."), QStringLiteral("Already ends.")},
        {QStringLiteral("Question!"), QStringLiteral("Question!")}, // '!' is below '.'
        {QStringLiteral("List index out of bounds (0)"),
         QStringLiteral("List index out of bounds (0)")},    // ')' is below '.'
        {QStringLiteral("path/"), QStringLiteral("path/.")}, // '/' is above '.'
        {QString(), QString()},
    };
    for (const auto& [message, shown] : cases) {
        EXPECT_EQ(ErrorBoxText(message), shown) << message.toStdString();
    }
}

// An error escaping a widget's own event handler is shown and the program goes on.
class ThrowingWidget : public QWidget {
protected:
    // Any mouse press on this widget throws out of its own event handler.
    void mousePressEvent(QMouseEvent*) override { throw EMCIDeviceError(QStringLiteral("Boom")); }
};

TEST(ErrorBox, ShowsErrorsEscapingHandlersAndGoesOn) {
    // The fake dialogs collect every error box text, so the test can read them back in order.
    FakeDialogs dialogs;
    SetErrorBoxDialogs(&dialogs, nullptr);
    // The message ends in ')', so it is shown without an added full stop.
    RunHandler([] { throw EListError(QStringLiteral("List index out of bounds (0)")); });
    ThrowingWidget widget;
    widget.show();
    // The press throws from inside Qt's event delivery; the test goes on, which shows the error
    // was caught and displayed.
    QTest::mouseClick(&widget, Qt::LeftButton);
    // A standard exception that is not one of the program's own error types is shown too, with a
    // full stop added.
    RunHandler([] { throw std::runtime_error("plain failure"); });
    // The fake is removed before it goes out of scope.
    SetErrorBoxDialogs(nullptr, nullptr);
    // Every error was shown once, in the order it was raised, each with the ErrorBoxText full-stop
    // rule applied.
    EXPECT_EQ(dialogs.errors(),
              (QStringList{QStringLiteral("List index out of bounds (0)"), QStringLiteral("Boom."),
                           QStringLiteral("plain failure.")}));
}

} // namespace
