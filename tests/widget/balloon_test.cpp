// Live balloon notices on the offscreen platform: where they go, what they show, that they
// never take the focus, and how they close and free themselves.
#include "notices/Balloon.h"
#include "support/ShowAndActivate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The notices on screen.
QList<TBalloon*> Notices() {
    QList<TBalloon*> notices;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* notice = qobject_cast<TBalloon*>(w); notice != nullptr && notice->isVisible()) {
            notices.append(notice);
        }
    }
    return notices;
}

// A window with a text box that has the focus and a control the notices point at.
class BalloonTest : public testing::Test {
protected:
    void SetUp() override {
        host = new QWidget;
        host->setWindowTitle(QStringLiteral("host"));
        auto* layout = new QVBoxLayout(host);
        edit = new QLineEdit(host);
        target = new QWidget(host);
        target->setFixedSize(135, 45);
        layout->addWidget(edit);
        layout->addWidget(target);
        host->move(300, 300);
        ASSERT_TRUE(ShowAndActivate(*host));
        edit->setFocus();
        ASSERT_TRUE(edit->hasFocus());
        balloons = new TBalloonControl(host);
        balloons->setControl(target);
    }
    void TearDown() override {
        delete host; // frees the notices still on screen
        EXPECT_TRUE(Notices().isEmpty());
    }
    // Shows a notice as the program's callers do and returns it.
    TBalloon* Show(const QString& message, int duration = 2, TBalloonVert v = blnTop,
                   TBalloonHoriz h = blnRight) {
        const QList<TBalloon*> before = Notices();
        balloons->setVertical(v);
        balloons->setHorizontal(h);
        balloons->setDuration(duration);
        balloons->Text().clear();
        balloons->Text().append(message);
        balloons->ShowBalloon();
        for (TBalloon* notice : Notices()) {
            if (!before.contains(notice)) {
                return notice;
            }
        }
        return nullptr;
    }
    QPoint TargetCorner(bool right, bool bottom) const {
        return target->mapToGlobal(
            QPoint(right ? target->width() : 0, bottom ? target->height() : 0));
    }

    QWidget* host = nullptr;
    QLineEdit* edit = nullptr;
    QWidget* target = nullptr;
    TBalloonControl* balloons = nullptr;
};

} // namespace

TEST_F(BalloonTest, StartsWithTheDocumentedSettings) {
    const TBalloonControl fresh;
    EXPECT_EQ(fresh.Duration(), 2);
    EXPECT_EQ(fresh.Horizontal(), blnMiddle);
    EXPECT_EQ(fresh.Vertical(), blnBottom);
    EXPECT_EQ(fresh.BalloonType(), blnInfo);
    EXPECT_TRUE(fresh.Title().isEmpty());
    EXPECT_TRUE(fresh.Text().isEmpty());
    EXPECT_EQ(fresh.Control(), nullptr);
}

// The list notices' settings: the tip lands on the control's top-right corner and the body
// lies above it, reaching to the right; the countdown's: below the middle of the lower edge.
TEST_F(BalloonTest, TipTouchesTheAnchorOfTheControl) {
    TBalloon* above = Show(QStringLiteral("No track is selected."), 2, blnTop, blnRight);
    ASSERT_NE(above, nullptr);
    EXPECT_EQ(above->Placement(), blnArrowTopRight);
    const QRect a = above->geometry();
    EXPECT_EQ(a.topLeft() + balloon::PointerCorners(blnArrowTopRight, a.size())[0],
              TargetCorner(true, false));
    EXPECT_EQ(a.bottom() + 1, TargetCorner(true, false).y());
    EXPECT_EQ(a.left(), TargetCorner(true, false).x() - 20);
    EXPECT_EQ(above->mask(), balloon::WindowShape(blnArrowTopRight, a.size()));

    TBalloon* below = Show(QStringLiteral("Already running."), 2, blnBottom, blnMiddle);
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(below->Placement(), blnArrowBottomRight);
    const QRect b = below->geometry();
    // 135 wide: the middle is 67.5, rounded to 68.
    const QPoint middle = TargetCorner(false, true) + QPoint(68, 0);
    EXPECT_EQ(b.topLeft() + QPoint(20, 2), middle);
    EXPECT_EQ(below->mask(), balloon::WindowShape(blnArrowBottomRight, b.size()));
}

TEST_F(BalloonTest, LaysOutTitleTextAndPicture) {
    balloons->setTitle(QString());
    balloons->setBalloonType(blnWarning);
    TBalloon* notice = Show(QStringLiteral("  \r\nshort\r\na much longer second line\r\n  "));
    ASSERT_NE(notice, nullptr);
    // Blanks and line breaks around the message do not show; CR LF makes a second line.
    EXPECT_EQ(notice->TextLabel->text(), QStringLiteral("short\na much longer second line"));
    const QFontMetrics text(notice->TextLabel->font());
    const QFontMetrics bold(notice->TitleLabel->font());
    EXPECT_TRUE(notice->TitleLabel->font().bold());
    // The empty title still takes one bold line; the text sits 8 below it.
    EXPECT_EQ(notice->TitleLabel->pos(), QPoint(34, 12));
    EXPECT_EQ(notice->TitleLabel->height(), bold.height());
    EXPECT_EQ(notice->TextLabel->pos(), QPoint(10, 12 + bold.height() + 8));
    EXPECT_GE(notice->TextLabel->height(), 2 * text.height());
    // The width follows the longest line.
    const auto lineWidth = [&](const QString& line) {
        return text.boundingRect(QRect(), Qt::AlignLeft | Qt::AlignTop, line).width();
    };
    EXPECT_EQ(notice->TextLabel->width(), lineWidth(QStringLiteral("a much longer second line")));
    EXPECT_GT(notice->TextLabel->width(), lineWidth(QStringLiteral("short")));
    EXPECT_EQ(notice->width(), 10 + notice->TextLabel->width() + 10);
    EXPECT_EQ(notice->height(), notice->TextLabel->y() + notice->TextLabel->height() + 10 + 20);
    // The warning picture, its background colour left undrawn.
    const QPixmap picture = notice->IconImage->pixmap();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(16, 16));
    const QImage masked = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(masked.pixel(0, 15)), 0);
    EXPECT_EQ(qAlpha(masked.pixel(8, 8)), 255);
    EXPECT_EQ(notice->IconImage->pos(), QPoint(10, 10));
}

TEST_F(BalloonTest, PaintsPaleYellowInsideABlackOutline) {
    TBalloon* notice = Show(QStringLiteral("File format is not supported."), 2, blnBottom,
                            blnLeft); // pointer at the top
    ASSERT_NE(notice, nullptr);
    const QImage image = notice->grab().toImage();
    const int w = notice->width();
    const int h = notice->height();
    const QColor infoBk(255, 255, 225);
    EXPECT_EQ(image.pixelColor(w / 2, 22), QColor(Qt::black)); // the body's top edge
    EXPECT_EQ(image.pixelColor(w / 2, h - 1), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(0, h / 2), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(w - 1, h / 2), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(w - 21, 2), QColor(Qt::black)); // the tip
    EXPECT_EQ(image.pixelColor(w / 2, 26), infoBk);
    EXPECT_EQ(image.pixelColor(w - 25, 20), infoBk); // inside the pointer
}

TEST_F(BalloonTest, NeverTakesTheFocus) {
    TBalloon* notice = Show(QStringLiteral("No track is selected."));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_FALSE(notice->isActiveWindow());
    EXPECT_EQ(QApplication::activeWindow(), host);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    // Keys typed go through the focus window to the text box.
    QWindow* focusWindow = QGuiApplication::focusWindow();
    ASSERT_EQ(focusWindow, host->windowHandle());
    QTest::keyClick(focusWindow, Qt::Key_A);
    QTest::keyClick(focusWindow, Qt::Key_B);
    EXPECT_EQ(edit->text(), QStringLiteral("ab"));
    EXPECT_TRUE(notice->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(notice->testAttribute(Qt::WA_ShowWithoutActivating));
}

// Two notices at once; each closes after its own Duration and frees itself.
TEST_F(BalloonTest, ClosesAfterItsDuration) {
    QElapsedTimer clock;
    clock.start();
    QPointer<TBalloon> first = Show(QStringLiteral("first"), 1);
    QPointer<TBalloon> second = Show(QStringLiteral("second"), 3);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(Notices().size(), 2);
    EXPECT_EQ(second->CloseTimer->interval(), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), 5000);
    EXPECT_GE(clock.elapsed(), 900);
    ASSERT_FALSE(second.isNull());
    EXPECT_TRUE(second->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(second.isNull(), 8000);
    EXPECT_GE(clock.elapsed(), 2800); // a timer may fire a little early
}

TEST_F(BalloonTest, ALeftClickClosesOnlyTheClickedNotice) {
    QPointer<TBalloon> clicked = Show(QStringLiteral("click me"), 0);
    QPointer<TBalloon> other = Show(QStringLiteral("stay"), 0);
    ASSERT_TRUE(clicked && other);
    // Duration 0: no close timer.
    EXPECT_FALSE(clicked->CloseTimer->isActive());
    const QPoint onText = clicked->TextLabel->geometry().center();
    // A right click, or a left click outside the shape, does nothing.
    QTest::mouseClick(clicked, Qt::RightButton, {}, onText);
    QTest::mouseClick(clicked, Qt::LeftButton, {}, QPoint(0, 1)); // a rounded-off corner
    EXPECT_TRUE(clicked->isVisible());
    // A left click on the text closes the notice at once and frees it soon after.
    QTest::mouseClick(clicked, Qt::LeftButton, {}, onText);
    EXPECT_TRUE(clicked.isNull() || !clicked->isVisible());
    QTRY_VERIFY(clicked.isNull());
    EXPECT_TRUE(other->isVisible());
    QTest::mouseClick(other, Qt::LeftButton, {},
                      other->IconImage->geometry().topLeft() + QPoint(4, 4));
    QTRY_VERIFY(other.isNull());
}

TEST_F(BalloonTest, ShowsItselfAgainWhenMinimised) {
    TBalloon* notice = Show(QStringLiteral("still here"), 0);
    ASSERT_NE(notice, nullptr);
    notice->setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_FALSE(notice->windowState().testFlag(Qt::WindowMinimized));
}

TEST_F(BalloonTest, DoesNotFollowTheHostWindow) {
    TBalloon* notice = Show(QStringLiteral("stays put"), 0);
    ASSERT_NE(notice, nullptr);
    const QPoint where = notice->pos();
    host->move(host->pos() + QPoint(40, 30));
    QCoreApplication::processEvents();
    EXPECT_EQ(notice->pos(), where);
    EXPECT_EQ(notice->parentWidget(), nullptr);
}

TEST_F(BalloonTest, NoControlShowsNothing) {
    balloons->setControl(nullptr);
    EXPECT_EQ(Show(QStringLiteral("nowhere")), nullptr);
    // A control that is gone counts as none.
    auto* gone = new QWidget(host);
    balloons->setControl(gone);
    delete gone;
    EXPECT_EQ(balloons->Control(), nullptr);
    EXPECT_EQ(Show(QStringLiteral("nowhere")), nullptr);
}
