// The window's texts fit their boxes with the typeface the program carries, also on a machine
// without that typeface: this test sees only the DejaVu fonts of the system (a font setup of
// its own, made before the application object), so a text that needs the carried faces and
// does not get them is cut and the test fails.
#include "framework/EmbeddedFonts.h"
#include "main_window/Unit1.h"
#include "support/TestPlatform.h"
#include "widgets/StatusBar.h"
#include "widgets/TSpeedButton.h"
#include "widgets/TSpinEdit.h"

#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Runs before main(): the font setup seen by this test program holds the DejaVu faces only.
struct DejaVuOnly {
    QTemporaryDir dir;
    DejaVuOnly() {
        QFile conf(dir.filePath(QStringLiteral("fonts.conf")));
        if (!conf.open(QIODevice::WriteOnly)) {
            return;
        }
        conf.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                   "<fontconfig>\n  <dir>/usr/share/fonts/truetype/dejavu</dir>\n  <cachedir>" +
                   QFile::encodeName(dir.filePath(QStringLiteral("cache"))) +
                   "</cachedir>\n</fontconfig>\n");
        conf.close();
        qputenv("FONTCONFIG_FILE", QFile::encodeName(conf.fileName()));
    }
} const dejaVuOnly;

// Whether `text` drawn with `font` from the left of a box `width` pixels wide stays inside it.
::testing::AssertionResult Fits(const QFont& font, const QString& text, int width) {
    const QFontMetrics metrics(font);
    const int advance = metrics.horizontalAdvance(text);
    const QRect ink = metrics.boundingRect(text);
    if (ink.left() >= 0 && ink.right() < width && advance <= width + 1) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << '"' << text.toStdString() << "\" needs " << advance << " px (ink " << ink.left()
           << ".." << ink.right() << ") in a box of " << width << " px, font "
           << QFontInfo(font).family().toStdString();
}

QString withoutMnemonic(QString text) {
    return text.remove(QLatin1Char('&'));
}

TEST(WindowTextFit, TheCarriedTypefaceIsTheWindowsOwn) {
    EXPECT_EQ(RegisterEmbeddedFonts(), 4); // regular, bold, italic, bold italic
    TestPlatform tp;
    TForm1 form(tp.platform);
    EXPECT_EQ(QFontInfo(form.font()).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QFontInfo(form.Label2->font()).family(), QStringLiteral("Liberation Sans"));
}

TEST(WindowTextFit, EveryLabelButtonAndPanelTextFitsAtItsLongest) {
    TestPlatform tp;
    TForm1 form(tp.platform);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // Labels, and none reaching into the spin edit beside it.
    const std::pair<QLabel*, QWidget*> labels[] = {{form.Label2, form.SpinEdit1},
                                                   {form.Label3, form.SpinEdit2},
                                                   {form.Label4, form.SpinEdit3}};
    for (const auto& [label, next] : labels) {
        EXPECT_TRUE(Fits(label->font(), label->text(), label->contentsRect().width()));
        EXPECT_LE(label->geometry().right(), next->geometry().left() - 2)
            << label->text().toStdString();
    }
    // Buttons: the icon and the text within the style's margins.
    for (QPushButton* button : {form.BitBtn1, form.BitBtn2}) {
        const QString text = withoutMnemonic(button->text());
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        const int margins =
            2 * (button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                 button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button));
        EXPECT_TRUE(Fits(button->font(), text, button->width() - margins - icon));
    }
    for (const char* mode : {"N", "L", "R"}) {
        form.BtnMode->setText(QString::fromLatin1(mode));
        EXPECT_LE(form.BtnMode->sizeHint().width(), form.BtnMode->width()) << mode;
    }
    for (TSpeedButton* button : {form.SpeedButton1, form.SpeedButton2}) {
        EXPECT_LE(button->sizeHint().width(), button->width()) << button->text().toStdString();
    }
    // The group box title, from where the style puts it.
    QStyleOptionGroupBox option;
    option.initFrom(form.GroupBox1);
    option.text = form.GroupBox1->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    option.textAlignment = form.GroupBox1->alignment();
    const QRect title = form.GroupBox1->style()->subControlRect(
        QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, form.GroupBox1);
    EXPECT_LE(title.right(), form.GroupBox1->width());
    EXPECT_TRUE(Fits(form.GroupBox1->font(), withoutMnemonic(form.GroupBox1->title()),
                     form.GroupBox1->width() - title.left()));

    // The status bar at the longest texts the position display writes.
    const QString longest[] = {QStringLiteral("Length: 23:59:59"), QStringLiteral("Curr: 23:59:59"),
                               QStringLiteral("Left: - 23:59:59")};
    for (int panel = 0; panel < 3; ++panel) {
        EXPECT_TRUE(Fits(form.StatusBar1->font(), longest[panel],
                         form.StatusBar1->PanelTextRect(panel).width()));
    }
}

} // namespace
