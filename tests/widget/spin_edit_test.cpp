// The spin edit: unclamped reading, clamping on SetValue and on focus loss, the arrows and
// buttons, refused characters and ReadOnly.
#include "support/ShowAndActivate.h"
#include "widgets/TSpinEdit.h"

#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Finds where the style puts the up and down buttons.
class ProbeSpinEdit : public TSpinEdit {
public:
    using TSpinEdit::lineEdit;
    using TSpinEdit::TSpinEdit;
    // It asks the current style for the sub-control's rectangle, so clicks hit the arrow buttons
    // wherever the style places them.
    QPoint ButtonCentre(QStyle::SubControl button) {
        QStyleOptionSpinBox option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_SpinBox, &option, button, this).center();
    }
};

// A window with the countdown's hour box (0..99) and a button to take the focus away.
class SpinEditTest : public ::testing::Test {
protected:
    // The window is shown and activated so that moving the focus to other really takes it from the
    // edit, which is what triggers clamping.
    void SetUp() override {
        window.resize(200, 60);
        edit = new ProbeSpinEdit(&window);
        edit->setGeometry(10, 10, 70, 30);
        edit->SetMinValue(0);
        edit->SetMaxValue(99);
        edit->SetValue(0);
        other = new QPushButton(QStringLiteral("Other"), &window);
        other->setGeometry(100, 10, 60, 30);
        ASSERT_TRUE(ShowAndActivate(window));
        Focus(edit);
    }

    void Focus(QWidget* widget) {
        widget->setFocus(Qt::TabFocusReason);
        // Each test waits here until the widget reports focus, because the clamping tests depend
        // on a real focus change.
        ASSERT_TRUE(QTest::qWaitFor([widget] { return widget->hasFocus(); }));
    }
    // Replaces the whole text by typing, as the user would.
    void Type(const QString& text) {
        // Selecting all lets the typed text replace the old text. keyClicks with an empty text
        // sends no key, so a Backspace clears the selection instead.
        edit->lineEdit()->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    QString Text() const { return edit->lineEdit()->text(); }

    QWidget window;
    ProbeSpinEdit* edit = nullptr;
    QPushButton* other = nullptr;
};

TEST_F(SpinEditTest, TypedValueReadsUnclampedUntilTheFocusLeaves) {
    Type(QStringLiteral("150"));
    // While the edit keeps the focus, Value reads the typed 150 beyond MaxValue 99.
    EXPECT_EQ(edit->Value(), 150);
    EXPECT_EQ(Text(), QStringLiteral("150"));
    Focus(other);
    EXPECT_EQ(Text(), QStringLiteral("99"));
    EXPECT_EQ(edit->Value(), 99);
}

TEST_F(SpinEditTest, FocusLossClampsOutOfRangeTexts) {
    struct Case {
        int min, max;
        const char* typed;
        const char* after;
    };
    // Text in range is left exactly as typed, so +12 keeps its sign. Text that is not an integer,
    // such as an empty text or 1.5, becomes MinValue.
    const Case cases[] = {
        {0, 99, "42", "42"},  {0, 99, "150", "99"},  {0, 99, "-7", "0"},
        {5, 59, "3", "5"},    {0, 99, "+12", "+12"}, // in range: left as typed
        {0, 0, "150", "150"},                        // Min = Max: no clamping
        {0, 99, "", "0"},                            // not a number: becomes MinValue
        {5, 59, "1.5", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        edit->SetMinValue(c.min);
        edit->SetMaxValue(c.max);
        Focus(edit);
        // Each case sets its range, takes the focus, types and then leaves, so the clamp on focus
        // loss runs once per case.
        Type(QLatin1String(c.typed));
        Focus(other);
        EXPECT_EQ(Text(), QLatin1String(c.after));
    }
}

TEST_F(SpinEditTest, ValueReadsTheTextAndSetValueClamps) {
    edit->SetMinValue(3);
    struct Read {
        const char* text;
        int value;
    };
    // Value parses the text without clamping, so -4 below MinValue 3 and 150 read as they are.
    // Text that does not parse as an int gives MinValue, and 99999999999 is beyond the int range.
    const Read reads[] = {{"12", 12}, {"+7", 7},  {"-4", -4}, {"150", 150},
                          {"", 3},    {"abc", 3}, {"1.5", 3}, {"99999999999", 3}};
    for (const Read& r : reads) {
        SCOPED_TRACE(r.text);
        edit->lineEdit()->setText(QLatin1String(r.text));
        EXPECT_EQ(edit->Value(), r.value);
    }

    struct Set {
        int min, max, value;
        const char* text;
    };
    // SetValue clamps into MinValue..MaxValue unless the two are equal: 0..0 keeps 150 and 7..7
    // keeps -3.
    const Set sets[] = {{0, 99, 150, "99"},
                        {0, 99, -1, "0"},
                        {0, 59, 30, "30"},
                        {0, 0, 150, "150"},
                        {7, 7, -3, "-3"}};
    for (const Set& s : sets) {
        SCOPED_TRACE(s.value);
        edit->SetMinValue(s.min);
        edit->SetMaxValue(s.max);
        edit->SetValue(s.value);
        EXPECT_EQ(Text(), QLatin1String(s.text));
    }
}

TEST_F(SpinEditTest, ArrowsAndButtonsStepByOne) {
    struct Case {
        const char* start;
        int key; // Qt::Key_Up or Qt::Key_Down, or 0 for a click on a button
        QStyle::SubControl button;
        const char* after;
    };
    // A step stays inside the range: down from 0 and up from 99 change nothing, and up from the
    // unclamped 150 gives 99.
    const Case cases[] = {
        {"5", Qt::Key_Up, {}, "6"},          {"5", Qt::Key_Down, {}, "4"},
        {"0", Qt::Key_Down, {}, "0"},        {"99", Qt::Key_Up, {}, "99"},
        {"150", Qt::Key_Up, {}, "99"}, // typed beyond the range, then stepped: clamped
        {"5", 0, QStyle::SC_SpinBoxUp, "6"}, {"5", 0, QStyle::SC_SpinBoxDown, "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " key " << c.key << " button " << c.button);
        Type(QLatin1String(c.start));
        if (c.key != 0)
            QTest::keyClick(edit, Qt::Key(c.key));
        else
            QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->ButtonCentre(c.button));
        EXPECT_EQ(Text(), QLatin1String(c.after));
    }
}

TEST_F(SpinEditTest, RefusedCharactersBeep) {
    // Beeped is emitted once for each refused input, and the spy counts it.
    QSignalSpy beeps(edit, &TSpinEdit::Beeped);
    // The decimal point depends on the locale, so the accepted one is read from QLocale.
    const QString decimal = QLocale().decimalPoint();
    struct Case {
        QString typed;
        bool accepted;
    };
    const Case cases[] = {
        {QStringLiteral("7"), true},  {QStringLiteral("+"), true},
        {QStringLiteral("-"), true},  {decimal, true},
        {QStringLiteral("a"), false}, {QStringLiteral("X"), false},
        {QStringLiteral(" "), false}, {QStringLiteral("/"), false},
        {QStringLiteral("e"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Each case starts from 1 with the cursor at its end, so an accepted character is
        // appended.
        edit->lineEdit()->setText(QStringLiteral("1"));
        edit->lineEdit()->end(false);
        beeps.clear();
        QTest::keyClicks(edit, c.typed);
        EXPECT_EQ(Text(), c.accepted ? QStringLiteral("1") + c.typed : QStringLiteral("1"));
        EXPECT_EQ(beeps.count(), c.accepted ? 0 : 1);
    }

    // Enter is the one control character refused; Backspace edits.
    beeps.clear();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(beeps.count(), 1);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(Text(), QString());
    EXPECT_EQ(beeps.count(), 1);
}

TEST_F(SpinEditTest, ReadOnlyOnlyBeeps) {
    edit->SetValue(5);
    edit->SetReadOnly(true);
    QSignalSpy beeps(edit, &TSpinEdit::Beeped);
    // The cursor goes to the end so that Backspace would have a character to remove.
    edit->lineEdit()->end(false);

    QTest::keyClicks(edit, QStringLiteral("7"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier,
                      edit->ButtonCentre(QStyle::SC_SpinBoxUp));
    EXPECT_EQ(Text(), QStringLiteral("5"));
    // Each of the six inputs beeps once and the text stays 5: the typed digit, Backspace, Delete,
    // both arrow keys and the click on the up button.
    EXPECT_EQ(beeps.count(), 6);

    edit->SetReadOnly(false);
    // Clearing ReadOnly makes the arrow step again.
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(Text(), QStringLiteral("6"));
}

} // namespace
