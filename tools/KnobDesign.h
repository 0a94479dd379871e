// The design of Tovix's icon, the dark rotary control knob, in the units of a 48 x 48
// picture: drawn into pixels by drawKnobIcon (Pictures.cpp) and written as a scalable
// vector picture by knobSvg (KnobSvg.cpp), so that every size of the icon is the same knob.
#pragma once

#include <array>
#include <cmath>

namespace knob {

struct Rgba {
    int r, g, b, a = 255;
};
struct Stop {
    double at;
    Rgba colour;
};

inline constexpr double kDesignSize = 48.0;
inline constexpr double kCentreX = 24.0;
inline constexpr double kCentreY = 23.0;

// Drop shadow: an ellipse a little below the knob, dark in the middle and fading out.
inline constexpr double kShadowY = 26.5;
inline constexpr double kShadowRx = 23.0;
inline constexpr double kShadowRy = 21.5;
inline constexpr std::array<Stop, 3> kShadowStops = {
    {{0.0, {0, 0, 0, 150}}, {0.82, {0, 0, 0, 90}}, {1.0, {0, 0, 0, 0}}}};

// The knurled skirt, lit from above, with 40 grip ridges between radii 17.4 and 20.4.
inline constexpr double kSkirt = 21.0;
inline constexpr std::array<Stop, 3> kSkirtStops = {
    {{0.0, {74, 76, 80}}, {0.5, {36, 37, 40}}, {1.0, {14, 14, 16}}}};
inline constexpr Rgba kSkirtOutline = {8, 8, 10};
inline constexpr double kSkirtOutlineWidth = 0.75;
inline constexpr int kRidges = 40;
inline constexpr double kRidgeInner = 17.4;
inline constexpr double kRidgeOuter = 20.4;
inline constexpr double kRidgeWidth = 0.7;
inline constexpr Rgba kRidgeLit = {120, 122, 128, 150};
inline constexpr Rgba kRidgeShade = {0, 0, 0, 170};

// The cap: brushed metal (a conical gradient starting at 12 o'clock and turning
// counter-clockwise) with a rim that is bright above and dark below.
inline constexpr double kCap = 16.0;
inline constexpr double kBrushedStartDegrees = 90.0;
inline constexpr std::array<Stop, 7> kBrushedStops = {{{0.00, {92, 94, 100}},
                                                       {0.13, {52, 53, 58}},
                                                       {0.30, {84, 86, 92}},
                                                       {0.50, {40, 41, 45}},
                                                       {0.68, {78, 80, 86}},
                                                       {0.86, {46, 47, 52}},
                                                       {1.00, {92, 94, 100}}}};
inline constexpr std::array<Stop, 3> kRimStops = {
    {{0.0, {170, 172, 178}}, {0.5, {60, 62, 66}}, {1.0, {10, 10, 12}}}};
inline constexpr double kRimWidth = 1.0;

// The sheen over the upper left of the cap.
inline constexpr double kSheenX = kCentreX - 5.0;
inline constexpr double kSheenY = kCentreY - 8.0;
inline constexpr double kSheenRadius = 14.0;
inline constexpr std::array<Stop, 2> kSheenStops = {
    {{0.0, {255, 255, 255, 70}}, {1.0, {255, 255, 255, 0}}}};

// The pointer at half past one (-50 degrees from 3 o'clock, screen y down), from radius
// 5.5 to 13: a wide glow, the amber line, a thin highlight set in by `inset` at both ends.
inline constexpr double kPointerDegrees = -50.0;
inline constexpr double kPointerFrom = 5.5;
inline constexpr double kPointerTo = 13.0;
struct PointerStroke {
    Rgba colour;
    double width;
    double inset;
};
inline constexpr std::array<PointerStroke, 3> kPointerStrokes = {{
    {{255, 150, 40, 90}, 4.0, 0.0},
    {{255, 168, 48}, 2.6, 0.0},
    {{255, 226, 160}, 0.8, 0.6},
}};

struct Segment {
    double x0, y0, x1, y1;
};
struct Ridge : Segment {
    Rgba colour;
};

inline Ridge ridge(int i) {
    const double a = 2.0 * M_PI * i / kRidges;
    const double dx = std::cos(a), dy = std::sin(a);
    return {{kCentreX + dx * kRidgeInner, kCentreY + dy * kRidgeInner, kCentreX + dx * kRidgeOuter,
             kCentreY + dy * kRidgeOuter},
            dy < 0.0 ? kRidgeLit : kRidgeShade};
}

inline Segment pointerSegment(double inset) {
    const double a = kPointerDegrees * M_PI / 180.0;
    const double dx = std::cos(a), dy = std::sin(a);
    const double from = kPointerFrom + inset, to = kPointerTo - inset;
    return {kCentreX + dx * from, kCentreY + dy * from, kCentreX + dx * to, kCentreY + dy * to};
}

} // namespace knob
