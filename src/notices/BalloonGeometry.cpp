#include "notices/BalloonGeometry.h"

#include <algorithm>
#include <cmath>

namespace balloon {

namespace {

// Where the layout puts things (pixels); the pointer at the top moves them down by its size.
constexpr int kTitleLeft = 34;
constexpr int kTitleTop = 12;
constexpr int kTextLeft = 10;
constexpr int kIconLeft = 10;
constexpr int kIconTop = 10;
constexpr int kTitleToText = 8;
constexpr int kMargin = 10;

// The pointer's tip lies this far below the window's top when it points up, and the body
// overlaps it by this much when it points down.
constexpr int kTipInset = 2;
// The corner ellipses of the body are this wide and high.
constexpr double kCornerDiameter = 7.0;

// How many pixels row d (0 = the outermost row) of a rounded corner leaves out at the side:
// the pixels whose centres fall outside the corner's ellipse.
int CornerInset(int d) {
    const double r = kCornerDiameter / 2;
    const double dy = r - (d + 0.5);
    if (dy <= 0) {
        return 0;
    }
    const double dx = std::sqrt(r * r - dy * dy);
    // The first x whose centre x + 0.5 is at least r - dx.
    return std::max(0, static_cast<int>(std::ceil(r - dx - 0.5)));
}

} // namespace

int HalfRoundedToEven(int n) {
    // Floor division, then the odd case is exactly a half: go to the even neighbour.
    int q = n / 2;
    if (n % 2 != 0 && n < 0) {
        --q;
    }
    if (n % 2 != 0 && q % 2 != 0) {
        ++q;
    }
    return q;
}

QPoint AnchorPoint(int left, int top, int right, int bottom, TBalloonHoriz horizontal,
                   TBalloonVert vertical) {
    int y = top;
    switch (vertical) {
    case blnTop:
        y = top;
        break;
    case blnCenter:
        y = top + HalfRoundedToEven(bottom - top);
        break;
    case blnBottom:
        y = bottom;
        break;
    }
    int x = left;
    switch (horizontal) {
    case blnLeft:
        x = left;
        break;
    case blnMiddle:
        x = left + HalfRoundedToEven(right - left);
        break;
    case blnRight:
        x = right;
        break;
    }
    return {x, y};
}

QPoint AnchorPoint(const QRect& outer, TBalloonHoriz horizontal, TBalloonVert vertical) {
    return AnchorPoint(outer.x(), outer.y(), outer.x() + outer.width(), outer.y() + outer.height(),
                       horizontal, vertical);
}

TBalloonPosition PlacementFor(TBalloonHoriz horizontal, TBalloonVert vertical) {
    switch (horizontal) {
    case blnLeft:
        return vertical == blnTop ? blnArrowTopLeft : blnArrowBottomLeft;
    case blnMiddle:
        return vertical == blnTop ? blnArrowTopLeft : blnArrowBottomRight;
    case blnRight:
        return vertical == blnBottom ? blnArrowBottomRight : blnArrowTopRight;
    }
    return blnArrowBottomRight;
}

bool PointerAtBottom(TBalloonPosition placement) {
    return placement == blnArrowTopLeft || placement == blnArrowTopRight;
}

BalloonLayout LayoutFor(TBalloonPosition placement, QSize titleSize, QSize textSize) {
    const bool atBottom = PointerAtBottom(placement);
    const int shift = atBottom ? 0 : kPointerSize;
    BalloonLayout layout;
    layout.titlePos = {kTitleLeft, kTitleTop + shift};
    layout.textPos = {kTextLeft, layout.titlePos.y() + titleSize.height() + kTitleToText};
    layout.iconPos = {kIconLeft, kIconTop + shift};
    const int height =
        layout.textPos.y() + textSize.height() + kMargin + (atBottom ? kPointerSize : 0);
    const int width =
        std::max(kTitleLeft + titleSize.width(), kTextLeft + textSize.width()) + kMargin;
    layout.window = {width, height};
    return layout;
}

QPoint WindowPosition(TBalloonPosition placement, QPoint anchor, QSize window) {
    const int w = window.width();
    const int h = window.height();
    switch (placement) {
    case blnArrowTopLeft:
        return {anchor.x() - (w - kPointerSize), anchor.y() - h};
    case blnArrowTopRight:
        return {anchor.x() - kPointerSize, anchor.y() - h};
    case blnArrowBottomLeft:
        return {anchor.x() - (w - kPointerSize), anchor.y() - kTipInset};
    case blnArrowBottomRight:
        return {anchor.x() - kPointerSize, anchor.y() - kTipInset};
    }
    return anchor;
}

QRect BodyRect(TBalloonPosition placement, QSize window) {
    const int w = window.width();
    const int h = window.height();
    if (PointerAtBottom(placement)) {
        return QRect(QPoint(0, 0), QPoint(w - 1, h - kPointerSize + kTipInset - 1));
    }
    return QRect(QPoint(0, kPointerSize + kTipInset), QPoint(w - 1, h - 1));
}

std::array<QPoint, 3> PointerCorners(TBalloonPosition placement, QSize window) {
    const int w = window.width();
    const int h = window.height();
    const int p = kPointerSize;
    const int base = p + kTipInset; // the base's y with the pointer at the top
    switch (placement) {
    case blnArrowTopLeft:
        return {QPoint(w - p, h), QPoint(w - p, h - p), QPoint(w - 2 * p, h - p)};
    case blnArrowTopRight:
        return {QPoint(p, h), QPoint(p, h - p), QPoint(2 * p, h - p)};
    case blnArrowBottomLeft:
        return {QPoint(w - p, kTipInset), QPoint(w - p, base), QPoint(w - 2 * p, base)};
    case blnArrowBottomRight:
        return {QPoint(p, kTipInset), QPoint(p, base), QPoint(2 * p, base)};
    }
    return {};
}

QRegion RoundedBodyRegion(const QRect& body) {
    QRegion region;
    const int left = body.x();
    const int right = body.x() + body.width(); // exclusive
    const int top = body.y();
    const int bottom = body.y() + body.height(); // exclusive
    // The rows within a corner's reach are inset; the rows between are whole.
    const int corner = static_cast<int>(std::ceil(kCornerDiameter / 2));
    for (int y = top; y < bottom; ++y) {
        const int d = std::min(y - top, bottom - 1 - y);
        if (d >= corner && y < bottom - corner) {
            region += QRect(left, y, right - left, bottom - corner - y);
            y = bottom - corner - 1;
            continue;
        }
        const int inset = CornerInset(d);
        if (right - left - 2 * inset > 0) {
            region += QRect(left + inset, y, right - left - 2 * inset, 1);
        }
    }
    return region;
}

QRegion PointerRegion(TBalloonPosition placement, QSize window) {
    const int w = window.width();
    const int h = window.height();
    const int p = kPointerSize;
    const bool reachesRight = placement == blnArrowTopRight || placement == blnArrowBottomRight;
    // The vertical side's x: pixels lie to its right when the body reaches to the right,
    // to its left otherwise.
    const int side = reachesRight ? p : w - p;
    QRegion region;
    for (int row = 0; row < p; ++row) {
        // Row 0 is the base row, `row` steps towards the tip; the width shrinks by one a row.
        const int y = PointerAtBottom(placement) ? h - p + row : kTipInset + p - 1 - row;
        const int width = p - row;
        region += reachesRight ? QRect(side, y, width, 1) : QRect(side - width, y, width, 1);
    }
    return region;
}

QRegion WindowShape(TBalloonPosition placement, QSize window) {
    return RoundedBodyRegion(BodyRect(placement, window)) + PointerRegion(placement, window);
}

QRegion Outline(const QRegion& shape) {
    const QRegion inner = shape & shape.translated(1, 0) & shape.translated(-1, 0) &
                          shape.translated(0, 1) & shape.translated(0, -1);
    return shape - inner;
}

QString MessageText(const QStringList& lines) {
    const QString joined = lines.join(QStringLiteral("\r\n"));
    qsizetype first = 0;
    qsizetype last = joined.size();
    while (first < last && joined.at(first).unicode() <= u' ') {
        ++first;
    }
    while (last > first && joined.at(last - 1).unicode() <= u' ') {
        --last;
    }
    return joined.mid(first, last - first);
}

QString PictureName(TBalloonType balloonType) {
    switch (balloonType) {
    case blnError:
        return QStringLiteral("ERROR");
    case blnWarning:
        return QStringLiteral("WARNING");
    case blnInfo:
        break;
    }
    return QStringLiteral("INFO");
}

} // namespace balloon
