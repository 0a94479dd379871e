// The window without a mouse: the countdown, the mode button and Insert Total Duration from
// the keyboard, in a focus cycle that keeps the order of the older stops; and what a screen
// reader can do through Qt's accessibility interfaces (which AT-SPI serves): press the
// picture buttons and the mode button, seek by writing the seek bar's value, read the spin
// boxes' ranges and the status bar's three texts, see the window as a frame.
#include "main_window/Accessibility.h"
#include "support/ShowAndActivate.h"
#include "widget/PlaybackFixture.h"
#include "widgets/TShape.h"
#include "widgets/TSpinEdit.h"
#include "widgets/TTrackBar.h"

#include <QAccessible>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>

namespace {

class KeyboardAndReader : public PlaybackTest {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        MakeAccessible(f());
        ASSERT_TRUE(ShowAndActivate(f()));
    }
    static QAccessibleInterface* of(QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget);
    }
    static void press(QWidget* widget) {
        QAccessibleActionInterface* actions = of(widget)->actionInterface();
        ASSERT_NE(actions, nullptr);
        actions->doAction(QAccessibleActionInterface::pressAction());
    }
    void tab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }
    // Closes a menu opened by the test.
    static void closeMenu(QMenu* menu) {
        menu->close();
        QTRY_VERIFY(!menu->isVisible());
    }
};

TEST_F(KeyboardAndReader, TabVisitsTheOldStopsInTheirOrderThenTheCountdownButtonsAndTheMode) {
    f().BitBtn1->setFocus();
    QList<QWidget*> visited{QApplication::focusWidget()};
    for (int i = 0; i < 10; ++i) {
        tab();
        visited.append(QApplication::focusWidget());
    }
    QList<QWidget*> expected;
    expected << f().BitBtn1 << f().ListView1 << f().TrackBar2 << f().BitBtn2 << f().SpinEdit1
             << f().SpinEdit2 << f().SpinEdit3 << f().SpeedButton1 << f().SpeedButton2
             << f().BtnMode << f().BitBtn1;
    EXPECT_EQ(visited, expected);

    // A click still leaves the focus where it was.
    f().ListView1->setFocus();
    QTest::mouseClick(f().SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), f().ListView1);
}

TEST_F(KeyboardAndReader, TheCountdownStartsWithReturnInAFieldAndStopsWithSpaceOnDisable) {
    f().SpinEdit2->setFocus();
    f().SpinEdit2->selectAll();
    QTest::keyClicks(f().SpinEdit2, QStringLiteral("5"));
    QTest::keyClick(f().SpinEdit2, Qt::Key_Return);
    EXPECT_TRUE(f().Timer2->isActive());
    EXPECT_TRUE(f().Shape1->isVisible());
    EXPECT_EQ(f().ShutMinutes, 5);
    EXPECT_EQ(QApplication::focusWidget(), f().GroupBox1); // away from the fields

    // From the group box, Tab reaches Enable (running: only the notice) and then Disable.
    tab();
    ASSERT_EQ(QApplication::focusWidget(), f().SpeedButton1);
    tab();
    ASSERT_EQ(QApplication::focusWidget(), f().SpeedButton2);
    QTest::keyClick(f().SpeedButton2, Qt::Key_Space);
    EXPECT_FALSE(f().Timer2->isActive());
    EXPECT_FALSE(f().Shape1->isVisible());
    EXPECT_EQ(f().SpinEdit2->Value(), 0);

    // Enable by its key too.
    f().SpinEdit3->SetValue(30);
    f().SpeedButton1->setFocus();
    QTest::keyClick(f().SpeedButton1, Qt::Key_Return);
    EXPECT_TRUE(f().Timer2->isActive());
}

TEST_F(KeyboardAndReader, TheModeMenuAndInsertTotalDurationOpenFromTheKeyboard) {
    f().BtnMode->setFocus();
    QTest::keyClick(f().BtnMode, Qt::Key_Space);
    QTRY_VERIFY(f().PopupMenu2->isVisible());
    // Below the button, wherever the pointer is.
    EXPECT_EQ(f().PopupMenu2->pos(), f().BtnMode->mapToGlobal(QPoint(0, f().BtnMode->height())));
    closeMenu(f().PopupMenu2);

    // The menu key on a countdown button opens the group box's menu.
    f().SpeedButton1->setFocus();
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5),
                              f().SpeedButton1->mapToGlobal(QPoint(5, 5)), Qt::NoModifier);
    QApplication::sendEvent(f().SpeedButton1, &menuKey);
    QTRY_VERIFY(f().PopupMenu3->isVisible());
    EXPECT_TRUE(f().PopupMenu3->actions().contains(f().InsertTotalDuration1));
    closeMenu(f().PopupMenu3);
}

TEST_F(KeyboardAndReader, AScreenReaderPressesThePictureButtonsAndTheModeButton) {
    for (QWidget* button :
         std::initializer_list<QWidget*>{f().ImPlay, f().ImPause, f().ImStop, f().ImRew, f().ImFF,
                                         f().ImPrev, f().ImNext, f().BtnMode}) {
        SCOPED_TRACE(of(button)->text(QAccessible::Name).toStdString());
        ASSERT_NE(of(button)->actionInterface(), nullptr);
        EXPECT_TRUE(of(button)->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
    }

    const QByteArray path = addTrack(QStringLiteral("one.mp3"));
    select(0);
    press(f().ImPlay);
    QTRY_COMPARE(mode(), std::optional(DeviceMode::Playing));
    EXPECT_EQ(tp.media.opened, QList<QByteArray>{path});
    // The picture comes back up, as after a click.
    QTRY_COMPARE(shows(f().ImPlay), QStringLiteral("play2"));

    press(f().ImStop);
    QTRY_COMPARE(mode(), std::optional(DeviceMode::Stopped));

    press(f().BtnMode);
    QTRY_VERIFY(f().PopupMenu2->isVisible());
    closeMenu(f().PopupMenu2);
}

TEST_F(KeyboardAndReader, AValueWrittenToTheSeekBarSeeksThere) {
    addTrack(QStringLiteral("one.mp3"), 200'000);
    select(0);
    click(f().ImPlay);
    ASSERT_EQ(mode(), std::optional(DeviceMode::Playing));
    tick(); // the seek bar learns the length

    QAccessibleValueInterface* seek = of(f().TrackBar1)->valueInterface();
    ASSERT_NE(seek, nullptr);
    seek->setCurrentValue(50);
    QTRY_COMPARE(tp.media.position(), 100'000);
    EXPECT_EQ(f().TrackBar1->Position(), 100'000);
    EXPECT_EQ(mode(), std::optional(DeviceMode::Playing));
    EXPECT_FALSE(f().SeekDragging);
}

TEST_F(KeyboardAndReader, TheSpinBoxesTellTheirRangesAndTakeAValue) {
    const struct {
        TSpinEdit* field;
        int max;
    } fields[] = {{f().SpinEdit1, 99}, {f().SpinEdit2, 59}, {f().SpinEdit3, 59}};
    for (const auto& c : fields) {
        QAccessibleValueInterface* value = of(c.field)->valueInterface();
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->minimumValue().toInt(), 0);
        EXPECT_EQ(value->maximumValue().toInt(), c.max);
        EXPECT_EQ(value->minimumStepSize().toInt(), 1);
        value->setCurrentValue(c.max + 10); // held to the range, as typing then leaving is
        EXPECT_EQ(c.field->Value(), c.max);
        EXPECT_EQ(value->currentValue().toInt(), c.max);
    }
}

TEST_F(KeyboardAndReader, TheStatusBarShowsItsThreeTextsAndTheWindowIsAFrame) {
    EXPECT_EQ(of(&f())->role(), QAccessible::Window);

    QAccessibleInterface* bar = of(f().StatusBar1);
    ASSERT_EQ(bar->role(), QAccessible::StatusBar);
    ASSERT_GE(bar->childCount(), 3);
    const QStringList titles{QStringLiteral("Length"), QStringLiteral("Position"),
                             QStringLiteral("Time left")};
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* panel = bar->child(i);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->role(), QAccessible::StaticText);
        EXPECT_EQ(panel->text(QAccessible::Name), titles.at(i)); // nothing shown yet
        EXPECT_EQ(panel->parent(), bar);
        EXPECT_EQ(bar->indexOfChild(panel), i);
        EXPECT_TRUE(bar->rect().contains(panel->rect())) << i;
    }

    addTrack(QStringLiteral("one.mp3"), 200'000);
    select(0);
    click(f().ImPlay);
    tp.media.advance(65'000);
    tick();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(panels().at(i).isEmpty());
        EXPECT_EQ(bar->child(i)->text(QAccessible::Name), panels().at(i));
    }
    // Reachable from the window, as AT-SPI walks it.
    QAccessibleInterface* window = of(&f());
    EXPECT_GE(window->indexOfChild(bar), 0);
}

} // namespace
