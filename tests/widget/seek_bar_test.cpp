// The seek bar: its property rules, the thumb drag, the order of its signals and what it
// shows during and after a drag.
#include "widgets/TYTrackBar.h"

#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    // Returns false so the paint still reaches the bar; the filter only counts.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The bar as the window sets it up: in a 250 x 24 panel at 5, 4, 243 x 15, ThumbWidth 8,
// so the track is 233 pixels wide. Max 2330 makes one pixel of pointer travel 10 units.
class SeekBarTest : public ::testing::Test {
protected:
    // The panel's fill colour, which is what every pixel the bar leaves unpainted shows.
    static constexpr QRgb kBackground = 0xffc8c8c8;
    static constexpr QRgb kThumb = 0xff000080;

    // Margins are 5 for ThumbWidth 8, so the track is 243 - 2 * 5 = 233 pixels. Position 1000 of
    // 2330 is 1000 / 10 = 100 pixels in, so the centre is at 5 + 100 = 105.
    void SetUp() override {
        panel.setAutoFillBackground(true);
        QPalette palette = panel.palette();
        palette.setColor(QPalette::Window, QColor(kBackground));
        panel.setPalette(palette);
        panel.resize(250, 24);
        bar = new TYTrackBar(&panel);
        bar->setGeometry(5, 4, 243, 15);
        bar->SetThumbWidth(8);
        bar->SetThumbColor(QColor(kThumb));
        bar->SetGageColor(Qt::gray);
        bar->SetMax(2330);
        bar->SetPosition(1000); // thumb centre 5 + 100 = 105
        // Installed before the panel shows, so the first paint is counted too.
        bar->installEventFilter(&paints);
        QObject::connect(bar, &TYTrackBar::MouseDown, bar,
                         [this](Qt::MouseButton, Qt::KeyboardModifiers, int x, int) {
                             log += QStringLiteral("down@%1 ").arg(x);
                         });
        QObject::connect(bar, &TYTrackBar::MouseMove, bar,
                         [this](Qt::KeyboardModifiers, int x, int) {
                             // Position is read when the signal fires, so the log shows the value
                             // each signal saw.
                             log += QStringLiteral("move@%1=%2 ").arg(x).arg(bar->Position());
                         });
        QObject::connect(bar, &TYTrackBar::Change, bar,
                         [this] { log += QStringLiteral("change "); });
        QObject::connect(bar, &TYTrackBar::MouseUp, bar,
                         [this](Qt::MouseButton, Qt::KeyboardModifiers, int x, int) {
                             log += QStringLiteral("up@%1=%2 ").arg(x).arg(bar->Position());
                             // Records how many paints happened before MouseUp was emitted, which
                             // shows whether the release repainted first.
                             paintsBeforeUp = paints.paints;
                         });
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        // Later tests compare against paint counts, so they start from a bar that has already
        // painted once.
        ASSERT_TRUE(QTest::qWaitFor([this] { return paints.paints > 0; }));
    }

    void press(int x, Qt::MouseButton button = Qt::LeftButton) {
        // y 7 is the middle row of the 15-pixel-high bar.
        QTest::mousePress(bar, button, Qt::NoModifier, QPoint(x, 7));
    }
    void move(int x, Qt::MouseButtons held = Qt::LeftButton) {
        // QTest::mouseMove does not carry the held buttons; send the event the way the
        // window system does during a drag.
        QMouseEvent event(QEvent::MouseMove, QPointF(x, 7), bar->mapToGlobal(QPointF(x, 7)),
                          Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
    }
    void release(int x, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseRelease(bar, button, Qt::NoModifier, QPoint(x, 7));
    }
    // The panel as shown, with the bar on it; the bar's pixel at x, y.
    QRgb pixel(const QImage& image, int x, int y) const {
        // Converts bar coordinates into panel coordinates and forces the alpha byte, so the result
        // compares with opaque colours whatever alpha the grab holds.
        return image.pixel(bar->x() + x, bar->y() + y) | 0xff000000u;
    }
    QImage shown() { return panel.grab().toImage(); }

    QWidget panel;
    TYTrackBar* bar = nullptr;
    PaintCounter paints;
    QString log;
    int paintsBeforeUp = -1;
};

TEST(SeekBarProperties, DefaultsAndThumbWidthRule) {
    TYTrackBar bar;
    EXPECT_EQ(bar.Min(), 0);
    EXPECT_EQ(bar.Max(), 100);
    EXPECT_EQ(bar.Position(), 0);
    EXPECT_EQ(bar.ThumbWidth(), 10);
    EXPECT_EQ(bar.LeftMargin(), 4);
    EXPECT_EQ(bar.RightMargin(), 4);
    EXPECT_EQ(bar.GageColor(), QColor(Qt::white));
    EXPECT_EQ(bar.size(), QSize(160, 30));
    EXPECT_EQ(bar.focusPolicy(), Qt::NoFocus);

    struct Case {
        int set;
        int width;
        int margins;
    };
    // Widths 1 and -3 are ignored and leave width 10 with the constructor's margins of 4. After
    // that the margins follow width / 2 + 1: 2 gives 2, 8 and 9 give 5, and 10 gives 6, even
    // though the default width 10 started with 4.
    const Case cases[] = {{1, 10, 4}, {-3, 10, 4}, {2, 2, 2}, {8, 8, 5}, {9, 9, 5}, {10, 10, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        bar.SetThumbWidth(c.set);
        EXPECT_EQ(bar.ThumbWidth(), c.width);
        EXPECT_EQ(bar.LeftMargin(), c.margins);
        EXPECT_EQ(bar.RightMargin(), c.margins);
        // The track is what the two margins leave of the default width of 160.
        EXPECT_EQ(bar.TrackWidth(), 160 - 2 * c.margins);
    }
}

TEST(SeekBarProperties, MinMaxIgnoreRulesAndPositionClamp) {
    struct Step {
        const char* what;
        int value;
        int min, max, position; // after the step
    };
    enum { Min, Max, Position };
    const struct {
        int property;
        Step step;
    } steps[] = {
        {Max, {"Max 0 is not above Min 0: ignored", 0, 0, 100, 0}},
        {Max, {"Max below Min: ignored", -5, 0, 100, 0}},
        {Position, {"Position clamps to Max", 500, 0, 100, 100}},
        {Max, {"a smaller Max does not re-clamp Position", 50, 0, 50, 100}},
        {Position, {"Position clamps to Min", -7, 0, 50, 0}},
        {Min, {"Min equal to Max: ignored", 50, 0, 50, 0}},
        {Min, {"Min above Max: ignored", 60, 0, 50, 0}},
        {Min, {"Min below Max is taken, Position not re-clamped", 49, 49, 50, 0}},
        {Max, {"Max just above Min is taken", 50, 49, 50, 0}},
        {Position, {"Position inside the range", 50, 49, 50, 50}},
    };
    TYTrackBar bar;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step.what);
        if (s.property == Min)
            bar.SetMin(s.step.value);
        else if (s.property == Max)
            bar.SetMax(s.step.value);
        else
            bar.SetPosition(s.step.value);
        EXPECT_EQ(bar.Min(), s.step.min);
        EXPECT_EQ(bar.Max(), s.step.max);
        EXPECT_EQ(bar.Position(), s.step.position);
        // Because Max must stay above Min, the range is at least 1 after every step, including the
        // ignored ones.
        EXPECT_GE(bar.Max() - bar.Min(), 1);
    }
}

TEST_F(SeekBarTest, SettingPositionRepaintsAtOnceOnlyWhenItChangesAndRaisesNothing) {
    const int before = paints.paints;
    bar->SetPosition(1000); // unchanged
    EXPECT_EQ(paints.paints, before);
    bar->SetPosition(2000);
    // The count has already risen when SetPosition returns, so the repaint is synchronous and not
    // queued.
    EXPECT_EQ(paints.paints, before + 1); // painted before SetPosition returned
    bar->SetPosition(99999);              // clamped to Max: a change
    EXPECT_EQ(bar->Position(), 2330);
    EXPECT_EQ(paints.paints, before + 2);
    // 2330 units at 10 per pixel is 233 pixels, the whole track.
    EXPECT_EQ(bar->ThumbCentre(), 5 + 233);
    // Setting Position from code emits none of the bar's signals.
    EXPECT_TRUE(log.isEmpty()) << log.toStdString();
}

TEST_F(SeekBarTest, DragRule) {
    // Thumb centre 105, half width 4: presses from 101 to 109 hit the thumb.
    struct Case {
        const char* what;
        Qt::MouseButton button;
        int pressX;
        int moveX;
        int expected; // Position after the move
        const char* log;
    };
    // Movement is measured from the press point at 10 units per pixel: +20 px to 1200, -10 px to
    // 900, +1 px to 1010. A press outside 101..109 logs no move and no change, and Position stays
    // where it was.
    const Case cases[] = {
        {"press on the centre, drag right", Qt::LeftButton, 105, 125, 1200,
         "down@105 move@125=1200 change up@125=1200 "},
        {"press on the left edge of the thumb, drag left", Qt::LeftButton, 101, 91, 900,
         "down@101 move@91=900 change up@91=900 "},
        {"press on the right edge, right button", Qt::RightButton, 109, 110, 1010,
         "down@109 move@110=1010 change up@110=1010 "},
        {"press beside the thumb: no drag, no jump", Qt::LeftButton, 110, 200, 1000,
         "down@110 up@200=1000 "},
        {"press left of the thumb: no drag", Qt::LeftButton, 100, 20, 1000, "down@100 up@20=1000 "},
        {"drag beyond the right end stops at Max", Qt::LeftButton, 105, 400, 2330,
         "down@105 move@400=2330 change up@400=2330 "},
        {"drag beyond the left end stops at Min", Qt::LeftButton, 105, -60, 0,
         "down@105 move@-60=0 change up@-60=0 "},
        {"a move that does not change Position still raises both", Qt::LeftButton, 105, 105, 1000,
         "down@105 move@105=1000 change up@105=1000 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bar->SetPosition(1000);
        // Flushes the repaint queued by the previous case before the log is cleared.
        QCoreApplication::processEvents();
        log.clear();
        press(c.pressX, c.button);
        // The held buttons are the pressed button, which is how the right button also drags.
        move(c.moveX, c.button);
        EXPECT_EQ(bar->Position(), c.expected);
        release(c.moveX, c.button);
        // During a drag each move emits MouseMove with the new Position and then Change, and
        // MouseUp comes at release.
        EXPECT_EQ(log, QLatin1String(c.log));
    }
}

TEST_F(SeekBarTest, DragTruncatesTowardsZero) {
    // 100 units over 233 pixels: 3 pixels are 1.29 units either way.
    bar->SetMax(100);
    // 50 of 100 over 233 px is 116.5 pixels, drawn at 116.
    bar->SetPosition(50); // centre 5 + 116 = 121
    QCoreApplication::processEvents();
    press(121);
    move(124);
    EXPECT_EQ(bar->Position(), 51);
    // -3 px is -1.29 units, which becomes -1 and gives 49. Rounding down would give 48.
    move(118);
    EXPECT_EQ(bar->Position(), 49);
    // Measured from the press at 121 and not from the last move, so +1 px is 0.43 units, which
    // truncates to 0.
    move(122); // 0.43 units
    EXPECT_EQ(bar->Position(), 50);
    release(122);
}

TEST_F(SeekBarTest, ReleaseRepaintsBeforeMouseUp) {
    press(105);
    move(150);
    const int beforeRelease = paints.paints;
    release(150);
    // The release painted at least once before MouseUp fired.
    EXPECT_GT(paintsBeforeUp, beforeRelease);
    // Position 1450 is 145 pixels in, so the centre is 5 + 145 = 150.
    EXPECT_EQ(bar->ThumbCentre(), 150);

    // Without a drag the release has nothing to repaint.
    press(20);
    const int idle = paints.paints;
    release(20);
    EXPECT_EQ(paintsBeforeUp, idle);
}

TEST_F(SeekBarTest, DragShowsAnInvertedOutlineAndKeepsTheSolidThumb) {
    // The outline is drawn by inverting what lies under it. Over the background that is the
    // bitwise complement of kBackground, with the alpha byte forced on.
    const QRgb inverted = ~kBackground | 0xff000000u;
    QImage image = shown();
    // The thumb's layers at its left edge, centre - 4 = 101: black frame, then a white highlight
    // at 102, then the solid box.
    ASSERT_EQ(pixel(image, 105, 6), kThumb);     // inner box
    ASSERT_EQ(pixel(image, 101, 6), 0xff000000); // black frame
    ASSERT_EQ(pixel(image, 102, 6), 0xffffffff); // highlight
    ASSERT_EQ(pixel(image, 105, 3), kThumb);

    press(105);
    image = shown();
    EXPECT_EQ(pixel(image, 145, 1), kBackground) << "no outline before the first move";

    // 40 px right of the press is 400 units. The outline spans centre - 4 to centre + 3 across and
    // rows 1 to 13 down.
    move(145); // Position 1400, centre 145: box 141..148, rows 1..13
    image = shown();
    EXPECT_EQ(pixel(image, 105, 6), kThumb) << "the solid thumb stays where the drag started";
    EXPECT_EQ(pixel(image, 141, 1), inverted);
    EXPECT_EQ(pixel(image, 148, 1), inverted);
    EXPECT_EQ(pixel(image, 141, 13), inverted);
    EXPECT_EQ(pixel(image, 148, 3), inverted);
    EXPECT_EQ(pixel(image, 145, 1), inverted);
    EXPECT_EQ(pixel(image, 145, 3), kBackground) << "the outline is not filled";
    EXPECT_EQ(pixel(image, 149, 1), kBackground);
    EXPECT_EQ(pixel(image, 140, 1), kBackground);

    move(165); // the outline follows, the previous one is gone
    image = shown();
    // The old outline is inverted back, which restores the background.
    EXPECT_EQ(pixel(image, 141, 1), kBackground);
    EXPECT_EQ(pixel(image, 161, 1), inverted);

    release(165);
    image = shown();
    EXPECT_EQ(pixel(image, 165, 6), kThumb);
    EXPECT_EQ(pixel(image, 161, 1), 0xff000000);
    // Releasing moves the solid thumb to the end of the drag and repaints its old place with the
    // groove's surroundings.
    EXPECT_EQ(pixel(image, 105, 3), kBackground);
}

TEST_F(SeekBarTest, GrooveIsAnEngravedBandAcrossTheMiddle) {
    // Height 15: the groove lies between rows 5 and 8, from x = 5 to 237.
    const QImage image = shown();
    // From top to bottom the groove has two black rows, then a row in the gage colour (gray here),
    // then a white row.
    EXPECT_EQ(pixel(image, 30, 5), 0xff000000);
    EXPECT_EQ(pixel(image, 30, 6), 0xff000000);
    EXPECT_EQ(pixel(image, 30, 7), QColor(Qt::gray).rgb());
    EXPECT_EQ(pixel(image, 30, 8), 0xffffffff);
    EXPECT_EQ(pixel(image, 30, 4), kBackground);
    EXPECT_EQ(pixel(image, 30, 9), kBackground);
    EXPECT_EQ(pixel(image, 4, 7), kBackground);
    // At the right end the band stops at x 237, whose middle row is white; x 238 is background.
    EXPECT_EQ(pixel(image, 237, 7), 0xffffffff);
    EXPECT_EQ(pixel(image, 238, 7), kBackground);
}

} // namespace
