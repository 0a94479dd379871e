// What a screen reader finds in the main window, read through Qt's accessibility interface:
// names, descriptions, roles and the values the sliders and the mode button tell.
#include "framework/PictureButton.h"
#include "main_window/Accessibility.h"
#include "main_window/Unit1.h"
#include "support/TestPlatform.h"
#include "widgets/TSpeedButton.h"
#include "widgets/TSpinEdit.h"
#include "widgets/TTrackBar.h"
#include "widgets/TYTrackBar.h"

#include <QAccessible>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test gets its own main window, built on the test platform and made accessible.
class Accessibility : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm1>(tp.platform);
        MakeAccessible(*form);
        form->show();
        // The test stops here if the window never gets exposed, so no test reads the interfaces of
        // a window that is not on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    // Can return null; the first test checks for that before using it, but name() does not.
    static QAccessibleInterface* of(QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget);
    }
    static QString name(QWidget* widget) { return of(widget)->text(QAccessible::Name); }

    // Every interface below `root` in the tree a screen reader walks.
    static void collect(QAccessibleInterface* root, QList<QAccessibleInterface*>& out) {
        // Walks depth first, listing a child before its own children; a child that comes back null
        // is skipped along with everything below it.
        for (int i = 0; i < root->childCount(); ++i) {
            if (QAccessibleInterface* child = root->child(i)) {
                out.append(child);
                collect(child, out);
            }
        }
    }

    // Members are destroyed in reverse order, so the form goes before tp, whose platform it was
    // built with.
    TestPlatform tp;
    std::unique_ptr<TForm1> form;
};

TEST_F(Accessibility, EveryControlHasANameADescriptionAndARole) {
    struct Case {
        QWidget* widget;
        QString name;
        QAccessible::Role role;
    };
    TForm1& f = *form;
    // The slider and mode button names carry their current values. At start the volume reads 15
    // percent, which is position 3 at 5 percent per step (see the next test), and the mode is
    // Normal.
    const Case cases[] = {
        {f.ImPlay, "Play", QAccessible::Button},
        {f.ImPause, "Pause", QAccessible::Button},
        {f.ImStop, "Stop", QAccessible::Button},
        {f.ImRew, "Rewind", QAccessible::Button},
        {f.ImFF, "Fast forward", QAccessible::Button},
        {f.ImPrev, "Previous track", QAccessible::Button},
        {f.ImNext, "Next track", QAccessible::Button},
        {f.BtnMode, "Play mode, Normal", QAccessible::Button},
        {f.TrackBar2, "Volume, 15 percent", QAccessible::Slider},
        {f.TrackBar1, "Position, 0 percent", QAccessible::Slider},
        {f.SpinEdit1, "Hours", QAccessible::SpinBox},
        {f.SpinEdit2, "Minutes", QAccessible::SpinBox},
        {f.SpinEdit3, "Seconds", QAccessible::SpinBox},
        {f.SpeedButton1, "Enable shutdown countdown", QAccessible::Button},
        {f.SpeedButton2, "Disable shutdown countdown", QAccessible::Button},
    };
    QList<QAccessibleInterface*> tree;
    // The tree is gathered once, before any case is checked.
    collect(QAccessible::queryAccessibleInterface(form.get()), tree);
    for (const Case& c : cases) {
        QAccessibleInterface* iface = of(c.widget);
        // A missing interface ends the test at that case; the message names it.
        ASSERT_NE(iface, nullptr) << c.name.toStdString();
        EXPECT_EQ(iface->text(QAccessible::Name), c.name);
        // Only checks that a description exists, not what it says.
        EXPECT_FALSE(iface->text(QAccessible::Description).isEmpty()) << c.name.toStdString();
        EXPECT_EQ(iface->role(), c.role) << c.name.toStdString();
        // Reachable from the window, as AT-SPI walks it.
        EXPECT_TRUE(tree.contains(iface)) << c.name.toStdString();
    }
}

TEST_F(Accessibility, TheSlidersAndTheModeButtonTellTheirValues) {
    TForm1& f = *form;
    // Position 20 reads 100 percent, so each step is 5 percent.
    f.TrackBar2->SetPosition(20);
    EXPECT_EQ(name(f.TrackBar2), QStringLiteral("Volume, 100 percent"));
    QAccessibleValueInterface* volume = of(f.TrackBar2)->valueInterface();
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->currentValue().toInt(), 100);
    EXPECT_EQ(of(f.TrackBar2)->text(QAccessible::Value), QStringLiteral("100 percent"));
    // A screen reader's own change of the value goes through the slider and its handler.
    volume->setCurrentValue(35);
    // 35 percent maps back to 35 / 5 = 7. Volume following the slider shows that the change
    // handler ran.
    EXPECT_EQ(f.TrackBar2->Position(), 7);
    EXPECT_EQ(f.Volume, 7);
    EXPECT_EQ(name(f.TrackBar2), QStringLiteral("Volume, 35 percent"));

    // The percentage is taken against Max: 50 of 200 is 25 percent. Max is set first so that 50
    // lies within the range.
    f.TrackBar1->SetMax(200);
    f.TrackBar1->SetPosition(50);
    EXPECT_EQ(name(f.TrackBar1), QStringLiteral("Position, 25 percent"));

    // Normal comes last, so the button ends with the text it started with.
    for (const auto& [caption, said] :
         {std::pair{"L", "Play mode, Loop"}, std::pair{"R", "Play mode, Random"},
          std::pair{"N", "Play mode, Normal"}}) {
        f.BtnMode->setText(QLatin1String(caption));
        EXPECT_EQ(name(f.BtnMode), QLatin1String(said));
    }
}

} // namespace
