// Where a balloon notice goes and what shape it has.
#include "notices/BalloonGeometry.h"

#include <gtest/gtest.h>

using namespace balloon;

namespace {

const char* Name(TBalloonPosition p) {
    switch (p) {
    case blnArrowTopLeft:
        return "TopLeft";
    case blnArrowTopRight:
        return "TopRight";
    case blnArrowBottomLeft:
        return "BottomLeft";
    case blnArrowBottomRight:
        return "BottomRight";
    }
    return "?";
}

const TBalloonPosition kAllPlacements[] = {blnArrowTopLeft, blnArrowTopRight, blnArrowBottomLeft,
                                           blnArrowBottomRight};

} // namespace

TEST(BalloonGeometry, HalvesRoundToTheEvenNeighbour) {
    const struct {
        int n, half;
    } cases[] = {{135, 68}, {133, 66}, {134, 67}, {0, 0},  {1, 0},
                 {3, 2},    {5, 2},    {7, 4},    {-1, 0}, {-3, -2}};
    for (const auto& c : cases) {
        EXPECT_EQ(HalfRoundedToEven(c.n), c.half) << c.n << " / 2";
    }
}

// Every alignment pair: the anchor point on a control at (100, 200) of 135 x 45 (odd both
// ways: the middle is 100 + 67.5 -> 168, the centre 200 + 22.5 -> 222), and the placement.
TEST(BalloonGeometry, AnchorAndPlacementForEveryAlignment) {
    const QRect outer(100, 200, 135, 45); // right edge 235, bottom edge 245 (exclusive)
    const struct {
        TBalloonHoriz h;
        TBalloonVert v;
        QPoint anchor;
        TBalloonPosition placement;
    } cases[] = {
        {blnLeft, blnTop, {100, 200}, blnArrowTopLeft},
        {blnLeft, blnCenter, {100, 222}, blnArrowBottomLeft},
        {blnLeft, blnBottom, {100, 245}, blnArrowBottomLeft},
        {blnMiddle, blnTop, {168, 200}, blnArrowTopLeft},
        {blnMiddle, blnCenter, {168, 222}, blnArrowBottomRight},
        {blnMiddle, blnBottom, {168, 245}, blnArrowBottomRight},
        {blnRight, blnTop, {235, 200}, blnArrowTopRight},
        {blnRight, blnCenter, {235, 222}, blnArrowTopRight},
        {blnRight, blnBottom, {235, 245}, blnArrowBottomRight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "h=" << c.h << " v=" << c.v);
        EXPECT_EQ(AnchorPoint(outer, c.h, c.v), c.anchor);
        EXPECT_EQ(AnchorPoint(100, 200, 235, 245, c.h, c.v), c.anchor);
        EXPECT_EQ(PlacementFor(c.h, c.v), c.placement);
    }
    // An even middle: 66.5 goes down to 66.
    EXPECT_EQ(AnchorPoint(QRect(0, 0, 133, 10), blnMiddle, blnTop).x(), 66);
}

TEST(BalloonGeometry, LayoutMovesPartsDownWhenThePointerIsOnTop) {
    const QSize title(40, 13);
    const QSize text(150, 26);
    for (TBalloonPosition p : kAllPlacements) {
        SCOPED_TRACE(Name(p));
        const BalloonLayout l = LayoutFor(p, title, text);
        const bool bottom = PointerAtBottom(p);
        EXPECT_EQ(bottom, p == blnArrowTopLeft || p == blnArrowTopRight);
        const int shift = bottom ? 0 : 20;
        EXPECT_EQ(l.titlePos, QPoint(34, 12 + shift));
        EXPECT_EQ(l.iconPos, QPoint(10, 10 + shift));
        EXPECT_EQ(l.textPos, QPoint(10, 12 + shift + 13 + 8));
        // Width: the text's right end (10 + 150) is further than the title's (34 + 40).
        EXPECT_EQ(l.window.width(), 170);
        // Height: text top + text height + 10, and the pointer's 20 below the body.
        EXPECT_EQ(l.window.height(), l.textPos.y() + 26 + 10 + (bottom ? 20 : 0));
    }
    // A title longer than the text sets the width.
    EXPECT_EQ(LayoutFor(blnArrowTopRight, QSize(200, 13), QSize(50, 13)).window.width(),
              34 + 200 + 10);
}

// The window's position puts the pointer's tip (its first corner) on the anchor, and the
// placement decides on which side of the anchor the body lies.
TEST(BalloonGeometry, WindowPositionPutsTheTipOnTheAnchor) {
    const QSize window(170, 79);
    const QPoint anchor(500, 300);
    const struct {
        TBalloonPosition p;
        QPoint topLeft;
    } cases[] = {
        {blnArrowTopLeft, {500 - 150, 300 - 79}},
        {blnArrowTopRight, {500 - 20, 300 - 79}},
        {blnArrowBottomLeft, {500 - 150, 300 - 2}},
        {blnArrowBottomRight, {500 - 20, 300 - 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Name(c.p));
        const QPoint pos = WindowPosition(c.p, anchor, window);
        EXPECT_EQ(pos, c.topLeft);
        EXPECT_EQ(pos + PointerCorners(c.p, window)[0], anchor);
    }
}

TEST(BalloonGeometry, BodyAndPointerCorners) {
    const QSize s(170, 79); // W, H
    const struct {
        TBalloonPosition p;
        QRect body; // (0, 0)..(W, H - 18) or (0, 22)..(W, H), exclusive ends
        std::array<QPoint, 3> corners;
    } cases[] = {
        {blnArrowTopLeft, QRect(0, 0, 170, 61), {{{150, 79}, {150, 59}, {130, 59}}}},
        {blnArrowTopRight, QRect(0, 0, 170, 61), {{{20, 79}, {20, 59}, {40, 59}}}},
        {blnArrowBottomLeft, QRect(0, 22, 170, 57), {{{150, 2}, {150, 22}, {130, 22}}}},
        {blnArrowBottomRight, QRect(0, 22, 170, 57), {{{20, 2}, {20, 22}, {40, 22}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Name(c.p));
        EXPECT_EQ(BodyRect(c.p, s), c.body);
        EXPECT_EQ(PointerCorners(c.p, s), c.corners);
    }
}

TEST(BalloonGeometry, RoundedBodyLeavesOutTheCornerPixels) {
    const QRegion body = RoundedBodyRegion(QRect(0, 0, 30, 20));
    // Each corner leaves out 2 pixels in the outermost row and 1 in the next, nothing more.
    const struct {
        QPoint p;
        bool in;
    } cases[] = {
        {{0, 0}, false},  {{1, 0}, false},   {{2, 0}, true},    {{0, 1}, false},  {{1, 1}, true},
        {{0, 2}, true},   {{29, 0}, false},  {{27, 0}, true},   {{28, 1}, true},  {{29, 1}, false},
        {{0, 19}, false}, {{2, 19}, true},   {{29, 19}, false}, {{29, 17}, true}, {{15, 0}, true},
        {{15, 19}, true}, {{15, 20}, false}, {{30, 10}, false}, {{0, 10}, true},  {{29, 10}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(body.contains(c.p), c.in) << c.p.x() << "," << c.p.y();
    }
    EXPECT_EQ(body.boundingRect(), QRect(0, 0, 30, 20));
    // A body offset from the top is rounded at its own corners.
    const QRegion lower = RoundedBodyRegion(QRect(0, 22, 30, 20));
    EXPECT_FALSE(lower.contains(QPoint(0, 22)));
    EXPECT_TRUE(lower.contains(QPoint(2, 22)));
    EXPECT_FALSE(lower.contains(QPoint(29, 41)));
}

// The shape of each placement: the pointer's pixels narrow to one at the tip, right next to
// the anchor; its vertical side lies 20 pixels in from the body's end it reaches past.
TEST(BalloonGeometry, ShapeOfEveryPlacement) {
    const int w = 170;
    const int h = 79;
    const QSize s(w, h);
    const struct {
        TBalloonPosition p;
        QPoint tipPixel;        // the pointer's one-pixel row
        QPoint besideTip;       // outside, next to the tip pixel
        QPoint insideBase;      // the far end of the pointer's row next to the body, inside
        QPoint outsideBase;     // just past it, outside
        QPoint outsideVertical; // just outside the vertical side, below the body
    } cases[] = {
        {blnArrowTopLeft, {149, 78}, {148, 78}, {132, 61}, {131, 61}, {150, 70}},
        {blnArrowTopRight, {20, 78}, {21, 78}, {37, 61}, {38, 61}, {19, 70}},
        {blnArrowBottomLeft, {149, 2}, {148, 2}, {130, 21}, {129, 21}, {150, 10}},
        {blnArrowBottomRight, {20, 2}, {21, 2}, {39, 21}, {40, 21}, {19, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Name(c.p));
        const QRegion shape = WindowShape(c.p, s);
        EXPECT_TRUE(shape.contains(c.tipPixel));
        EXPECT_FALSE(shape.contains(c.besideTip));
        EXPECT_TRUE(shape.contains(c.insideBase));
        EXPECT_FALSE(shape.contains(c.outsideBase));
        EXPECT_FALSE(shape.contains(c.outsideVertical));
        // Nothing lies outside the window, and the shape reaches its bottom and sides.
        EXPECT_TRUE(QRegion(0, 0, w, h).contains(shape.boundingRect()));
        EXPECT_EQ(shape.boundingRect().left(), 0);
        EXPECT_EQ(shape.boundingRect().right(), w - 1);
        EXPECT_EQ(shape.boundingRect().bottom(), h - 1);
        EXPECT_EQ(shape.boundingRect().top(), PointerAtBottom(c.p) ? 0 : 2);
        // The pointer has 20 rows of 20, 19, ... 1 pixels.
        EXPECT_EQ(PointerRegion(c.p, s).boundingRect().height(), 20);
        int area = 0;
        for (const QRect& r : PointerRegion(c.p, s)) {
            area += r.width() * r.height();
        }
        EXPECT_EQ(area, 20 * 21 / 2);
        // The pointer overlaps the body by 2 rows below it and only touches it above it.
        const QRegion overlap = PointerRegion(c.p, s) & RoundedBodyRegion(BodyRect(c.p, s));
        EXPECT_EQ(overlap.boundingRect().height(), PointerAtBottom(c.p) ? 2 : 0);
        // The tip pixel is next to the anchor: the pointer's corner lies at the pixel's
        // lower (pointer at the bottom) or upper (pointer at the top) edge.
        const QPoint tip = PointerCorners(c.p, s)[0];
        EXPECT_EQ(c.tipPixel.y(), PointerAtBottom(c.p) ? tip.y() - 1 : tip.y());
    }
}

TEST(BalloonGeometry, OutlineIsTheShapesBoundaryPixels) {
    const QRegion square(0, 0, 5, 4);
    const QRegion ring = Outline(square);
    EXPECT_EQ(ring, square - QRegion(1, 1, 3, 2));

    const QSize s(170, 79);
    for (TBalloonPosition p : kAllPlacements) {
        SCOPED_TRACE(Name(p));
        const QRegion shape = WindowShape(p, s);
        const QRegion outline = Outline(shape);
        EXPECT_TRUE((outline - shape).isEmpty());
        // One outline round body and pointer as one shape: where they meet is not outlined.
        const QPoint inOverlap = PointerAtBottom(p)
                                     ? QPoint(p == blnArrowTopRight ? 25 : 144, 60)
                                     : QPoint(p == blnArrowBottomRight ? 25 : 144, 22);
        EXPECT_TRUE(shape.contains(inOverlap));
        EXPECT_FALSE(outline.contains(inOverlap));
        // Every outline pixel has a neighbour outside the shape, every other shape pixel none.
        for (const QPoint probe : {QPoint(0, 40), QPoint(85, 40), QPoint(169, 40)}) {
            const bool edge =
                !shape.contains(probe + QPoint(1, 0)) || !shape.contains(probe - QPoint(1, 0)) ||
                !shape.contains(probe + QPoint(0, 1)) || !shape.contains(probe - QPoint(0, 1));
            EXPECT_EQ(outline.contains(probe), edge);
        }
    }
}

// The program's notices: the list notices sit above the list's top-right corner reaching to
// the right; the countdown notice hangs below the middle of the seconds box.
TEST(BalloonGeometry, TheProgramsNoticesPointWhereTheyShould) {
    const QSize window(220, 61);
    const QRect list(8, 120, 280, 160); // outer right 288, top 120
    const QPoint listAnchor = AnchorPoint(list, blnRight, blnTop);
    EXPECT_EQ(listAnchor, QPoint(288, 120));
    EXPECT_EQ(PlacementFor(blnRight, blnTop), blnArrowTopRight);
    const QPoint listPos = WindowPosition(blnArrowTopRight, listAnchor, window);
    EXPECT_EQ(listPos.y() + window.height(), list.top()); // the body lies above the list
    EXPECT_EQ(listPos.x(), 288 - 20);                     // and reaches to the right

    const QRect seconds(187, 400, 35, 22); // odd width: 17.5 -> 18
    const QPoint secondsAnchor = AnchorPoint(seconds, blnMiddle, blnBottom);
    EXPECT_EQ(secondsAnchor, QPoint(205, 422));
    EXPECT_EQ(PlacementFor(blnMiddle, blnBottom), blnArrowBottomRight);
    EXPECT_EQ(WindowPosition(blnArrowBottomRight, secondsAnchor, window), QPoint(185, 420));
}

TEST(BalloonText, MessageIsTrimmedAndJoinedByCrLf) {
    const struct {
        QStringList lines;
        QString text;
    } cases[] = {
        {{"File format is not supported.\r\nSupported file format : *.mp3"},
         "File format is not supported.\r\nSupported file format : *.mp3"},
        {{"one", "two"}, "one\r\ntwo"},
        {{" \t\r\nNo track is selected.\r\n \x01"}, "No track is selected."},
        {{"", "  middle  ", ""}, "middle"},
        {{"  a  ", "  b  "}, "a  \r\n  b"},
        {{}, ""},
        {{" \r\n "}, ""},
        // A no-break space is not a blank: it stays.
        {{QString(QChar(0xA0)) + "x"}, QString(QChar(0xA0)) + "x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MessageText(c.lines), c.text) << c.lines.join("|").toStdString();
    }
}

TEST(BalloonText, PictureByType) {
    EXPECT_EQ(PictureName(blnInfo), "INFO");
    EXPECT_EQ(PictureName(blnError), "ERROR");
    EXPECT_EQ(PictureName(blnWarning), "WARNING");
    EXPECT_EQ(PictureName(static_cast<TBalloonType>(7)), "INFO");
}
