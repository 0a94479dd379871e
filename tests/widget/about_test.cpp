// The about window: its controls, every close route, one window at a time, and the main
// window's activation handler running when activation comes back from it.
#include "main_window/Unit1.h"
#include "notices/Balloon.h"
#include "notices/Unit2.h"
#include "support/ShowAndActivate.h"
#include "support/TestPlatform.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Closes an about window left open by a failed test.
struct AboutCleanup {
    ~AboutCleanup() {
        delete Form2;
        Form2 = nullptr;
    }
};

} // namespace

TEST(AboutWindow, ControlsSitWhereTheLayoutPutsThem) {
    AboutCleanup cleanup;
    TForm2 about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(about.size(), QSize(279, 176));
    EXPECT_FALSE(about.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(about.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    const struct {
        QWidget* control;
        QRect rect;
    } cases[] = {
        {about.Memo1, {5, 58, 270, 44}},   {about.Panel1, {2, 119, 276, 3}},
        {about.Shape1, {2, 122, 276, 20}}, {about.Shape2, {130, 124, 18, 17}},
        {about.Panel2, {2, 143, 276, 3}},  {about.SpeedButton1, {4, 149, 272, 22}},
        {about.Panel3, {2, 173, 276, 3}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.control->geometry(), c.rect) << c.control->metaObject()->className();
    }
    EXPECT_EQ(about.Label1->pos(), QPoint(173, 18));
    EXPECT_TRUE(about.Label1->font().italic());
    EXPECT_FALSE(about.Label1->text().isEmpty());
    EXPECT_EQ(about.SpeedButton1->text(), QStringLiteral("Close"));
    EXPECT_EQ(about.Memo1->toPlainText().split(QLatin1Char('\n')), TForm2::MakerLines());
    EXPECT_EQ(TForm2::MakerLines().size(), 3);
    EXPECT_TRUE(TForm2::MakerLines().join(QString()).contains(QStringLiteral("Tovix")));
    EXPECT_FALSE(about.Memo1->isReadOnly());
    EXPECT_EQ(about.Memo1->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(about.Memo1->palette().color(QPalette::Base), QColor(192, 192, 192));
    EXPECT_EQ(about.Shape1->Brush(), QColor(0, 128, 0));
    EXPECT_EQ(about.Shape2->Brush(), QColor(255, 0, 0));
    EXPECT_EQ(about.Shape2->ShapeKind(), TAboutShape::Kind::Circle);
    // The red disc lies on top of the green band: the disc's centre shows red.
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    // Centred on the screen.
    const QPoint offCentre =
        about.frameGeometry().center() - about.screen()->availableGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 2);
    const QImage image = about.grab().toImage();
    EXPECT_EQ(image.pixelColor(139, 132), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(20, 132), QColor(0, 128, 0));
    EXPECT_EQ(image.pixelColor(2, 122), QColor(Qt::black));
}

// Every close route runs FormClose: the reference is emptied and the window freed.
TEST(AboutWindow, EveryCloseRouteFreesTheWindowAndEmptiesTheReference) {
    AboutCleanup cleanup;
    const struct {
        const char* name;
        std::function<void(TForm2&)> close;
    } routes[] = {
        {"Close button", [](TForm2& f) { QTest::mouseClick(f.SpeedButton1, Qt::LeftButton); }},
        {"left release on the band",
         [](TForm2& f) { QTest::mouseClick(f.Shape1, Qt::LeftButton, {}, QPoint(20, 10)); }},
        {"right release on the band",
         [](TForm2& f) { QTest::mouseClick(f.Shape1, Qt::RightButton, {}, QPoint(20, 10)); }},
        {"middle release on the disc",
         [](TForm2& f) { QTest::mouseClick(f.Shape2, Qt::MiddleButton); }},
        {"release on the first rule",
         [](TForm2& f) { QTest::mouseClick(f.Panel1, Qt::LeftButton); }},
        {"release on the second rule",
         [](TForm2& f) { QTest::mouseClick(f.Panel2, Qt::RightButton); }},
        {"release on the third rule",
         [](TForm2& f) { QTest::mouseClick(f.Panel3, Qt::LeftButton); }},
        {"close box", [](TForm2& f) { f.close(); }},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.name);
        Form2 = new TForm2;
        QPointer<TForm2> window = Form2;
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
        route.close(*window);
        EXPECT_EQ(Form2, nullptr);
        QTRY_VERIFY(window.isNull());
    }
    // A click elsewhere (the memo, the dedication) does not close it.
    Form2 = new TForm2;
    Form2->show();
    QTest::mouseClick(Form2->Memo1->viewport(), Qt::LeftButton);
    QTest::mouseClick(Form2->Label1, Qt::RightButton);
    QCoreApplication::processEvents();
    EXPECT_NE(Form2, nullptr);
    EXPECT_TRUE(Form2->isVisible());
}

// The main window's "About": one window while it is open, a fresh one after a close.
class AboutFromMainWindow : public testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm1>(tp.platform);
        ASSERT_TRUE(ShowAndActivate(*form));
    }
    void TearDown() override { delete Form2; }

    TestPlatform tp;
    std::unique_ptr<TForm1> form;
};

TEST_F(AboutFromMainWindow, OneWindowWhileOpenAndAFreshOneAfterAClose) {
    ASSERT_EQ(Form2, nullptr);
    form->About1->trigger();
    ASSERT_NE(Form2, nullptr);
    QPointer<TForm2> first = Form2;
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(first->parentWidget(), nullptr); // not owned by the main window
    // A second "About" while it is open: the same window, shown again and in front.
    first->showMinimized();
    form->About1->trigger();
    EXPECT_EQ(Form2, first.data());
    EXPECT_TRUE(first->isVisible());
    int aboutWindows = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        aboutWindows += qobject_cast<TForm2*>(w) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(aboutWindows, 1);
    // The user edits the memo, then closes the window; the main window goes on.
    first->Memo1->setPlainText(QStringLiteral("edited"));
    first->close();
    QTRY_VERIFY(first.isNull());
    EXPECT_TRUE(form->isVisible());
    form->About1->trigger();
    ASSERT_NE(Form2, nullptr);
    EXPECT_EQ(Form2->Memo1->toPlainText().split(QLatin1Char('\n')), TForm2::MakerLines());
}

// The activation handler, seen through a spy: with an unsupported start-up argument each run
// of it raises one notice.
class ActivationRouting : public testing::Test {
protected:
    void SetUp() override {
        qApp->installEventFilter(&spy);
        form = std::make_unique<TForm1>(tp.platform,
                                        QList<QByteArray>{QFile::encodeName(tp.path("notes.txt"))});
        ASSERT_TRUE(ShowAndActivate(*form));
    }
    void TearDown() override {
        delete Form2;
        qApp->removeEventFilter(&spy);
    }
    // Gives the main window the activation back, as a click into it does.
    void ClickBackIntoMainWindow() {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QCoreApplication::processEvents();
    }
    // Counts the notices shown.
    struct NoticeSpy : QObject {
        int shown = 0;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Show && qobject_cast<TBalloon*>(watched) != nullptr) {
                ++shown;
            }
            return false;
        }
    } spy;

    TestPlatform tp;
    std::unique_ptr<TForm1> form;
};

TEST_F(ActivationRouting, RunsWhenActivationComesBackFromTheAboutWindow) {
    QTRY_COMPARE(spy.shown, 1); // the first showing
    form->About1->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form2));
    EXPECT_EQ(spy.shown, 1);
    // A click back into the main window while the about window stays open.
    ClickBackIntoMainWindow();
    QTRY_COMPARE(spy.shown, 2);
    // Closing the about window gives the activation back.
    Form2->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form2));
    QPointer<TForm2> about = Form2;
    about->close();
    QTRY_VERIFY(about.isNull());
    if (!form->isActiveWindow()) {
        ClickBackIntoMainWindow(); // a platform that activates no window by itself
    }
    QTRY_COMPARE(spy.shown, 3);
}

TEST_F(ActivationRouting, DoesNotRunAfterAModalDialog) {
    QTRY_COMPARE(spy.shown, 1);
    QDialog dialog(form.get());
    dialog.setModal(true);
    ASSERT_TRUE(ShowAndActivate(dialog));
    dialog.close();
    ClickBackIntoMainWindow();
    EXPECT_EQ(spy.shown, 1);
}
