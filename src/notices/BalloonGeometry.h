#pragma once
// Where a balloon notice goes, what shape it has and what text and picture it shows, as pure
// functions: no window is needed to compute any of it. TBalloon (Balloon.h) applies the results to
// its window.
//
// Coordinates follow the usual half-open convention: a rectangle (L, T, R, B) covers the
// pixels L..R-1 and T..B-1, so a control's outer rectangle ends at its right and bottom
// neighbours. A pixel belongs to a shape when its centre lies inside it.
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>

// Horizontal place of the anchor point on the control.
enum TBalloonHoriz { blnLeft, blnMiddle, blnRight };
// Vertical place of the anchor point on the control.
enum TBalloonVert { blnTop, blnCenter, blnBottom };
// Where the body lies relative to the anchor point: above or below it, reaching to the left
// or to the right of it.
enum TBalloonPosition {
    blnArrowTopLeft,
    blnArrowTopRight,
    blnArrowBottomLeft,
    blnArrowBottomRight
};
// Which picture the notice shows.
enum TBalloonType { blnInfo, blnError, blnWarning };

namespace balloon {

// The pointer is this many pixels high and wide.
inline constexpr int kPointerSize = 20;

// n / 2 rounded to the nearest integer, a half going to the even neighbour (67.5 -> 68,
// 66.5 -> 66, -0.5 -> 0).
int HalfRoundedToEven(int n);

// The point the notice's tip lands on, for a control whose outer rectangle on screen is
// (left, top) .. (right, bottom), right and bottom exclusive.
QPoint AnchorPoint(int left, int top, int right, int bottom, TBalloonHoriz horizontal,
                   TBalloonVert vertical);
// The same for a QRect (its exclusive right is x() + width()).
QPoint AnchorPoint(const QRect& outer, TBalloonHoriz horizontal, TBalloonVert vertical);

// The placement the two alignments choose.
TBalloonPosition PlacementFor(TBalloonHoriz horizontal, TBalloonVert vertical);

// True for the placements with the body above the anchor point (the pointer at the bottom).
bool PointerAtBottom(TBalloonPosition placement);

// Positions of the notice's parts and the window's client size, from the sizes its title and
// text take (an empty title still takes one line of the bold font: the caller measures it).
struct BalloonLayout {
    QPoint titlePos; // TitleLabel's left, top
    QPoint textPos;  // TextLabel's left, top
    QPoint iconPos;  // IconImage's left, top
    QSize window;    // W x H
};
BalloonLayout LayoutFor(TBalloonPosition placement, QSize titleSize, QSize textSize);

// The window's top-left corner on screen that puts the pointer's tip on the anchor.
QPoint WindowPosition(TBalloonPosition placement, QPoint anchor, QSize window);

// The rounded body: (0, 0) .. (W, H - 18) with the pointer at the bottom, (0, 22) .. (W, H)
// with the pointer at the top; its corners are rounded by 7 x 7 ellipses.
QRect BodyRect(TBalloonPosition placement, QSize window);
// The pointer's three corners, the tip first.
std::array<QPoint, 3> PointerCorners(TBalloonPosition placement, QSize window);

// The pixels of a rectangle with corners rounded by 7 x 7 ellipses.
QRegion RoundedBodyRegion(const QRect& body);
// The pixels of the pointer triangle (a right-angled triangle with a vertical side, as
// PointerCorners gives it).
QRegion PointerRegion(TBalloonPosition placement, QSize window);
// The window's shape: the body and the pointer as one region.
QRegion WindowShape(TBalloonPosition placement, QSize window);
// The 1-pixel outline of a shape: its pixels with a 4-neighbour outside it.
QRegion Outline(const QRegion& shape);

// The message a notice shows for the lines of Text: joined by CR LF, with every leading and
// trailing character up to and including the blank (spaces, tabs, line breaks, other control
// characters) removed.
QString MessageText(const QStringList& lines);
// The resource name of the picture for a notice type ("INFO" for any value outside the three).
QString PictureName(TBalloonType balloonType);

} // namespace balloon
