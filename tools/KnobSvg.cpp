/*
 * Writes the knob of KnobDesign.h as SVG text, using the same constants and the same ridge and
 * pointer helpers as drawKnobIcon. knobSvg builds the whole document in a QString through a
 * QTextStream. The gradients come first, in defs. The shapes follow in painting order (shadow,
 * skirt, ridges, cap wedges, rim, sheen, pointer), so each one lies over those before it. The
 * helpers format numbers, colours and paint attributes, and colourAt samples a stop list where SVG
 * has no matching gradient.
 */
#include "KnobSvg.h"

#include "KnobDesign.h"

#include <QString>
#include <QTextStream>

namespace {

using namespace knob;

// Fixed notation with three decimals, e.g. 23.0 gives "23.000" and 1/3 gives "0.333".
QString num(double v) {
    return QString::number(v, 'f', 3);
}

// Two zero-padded lower-case hex digits per channel, so {8, 8, 10} gives "#08080a"; alpha is left
// out here and written as a separate opacity attribute.
QString hex(const Rgba& c) {
    return QStringLiteral("#%1%2%3")
        .arg(c.r, 2, 16, QLatin1Char('0'))
        .arg(c.g, 2, 16, QLatin1Char('0'))
        .arg(c.b, 2, 16, QLatin1Char('0'));
}

// Paint attributes for a colour with its opacity, as `what` (fill or stroke).
QString paint(const char* what, const Rgba& c) {
    QString out = QStringLiteral("%1=\"%2\"").arg(QLatin1String(what), hex(c));
    // An opaque colour gets no opacity attribute; alpha 150 gives an opacity of "0.588".
    if (c.a != 255) {
        out += QStringLiteral(" %1-opacity=\"%2\"").arg(QLatin1String(what), num(c.a / 255.0));
    }
    return out;
}

template <std::size_t N> void stops(QTextStream& out, const std::array<Stop, N>& list) {
    for (const Stop& s : list) {
        out << "    <stop offset=\"" << num(s.at) << "\" stop-color=\"" << hex(s.colour) << '"';
        if (s.colour.a != 255) {
            out << " stop-opacity=\"" << num(s.colour.a / 255.0) << '"';
        }
        out << "/>\n";
    }
}

// Interpolates linearly between the two stops around t, rounding each channel. The stop offsets
// must rise, and a t past the last stop takes the last colour. Example: t = 0.065 in kBrushedStops
// lies halfway between 0.00 and 0.13, so f = 0.5 and the result is (72, 74, 79).
template <std::size_t N> Rgba colourAt(const std::array<Stop, N>& list, double t) {
    for (std::size_t i = 1; i < N; ++i) {
        if (t <= list[i].at) {
            const Stop& a = list[i - 1];
            const Stop& b = list[i];
            const double f = (t - a.at) / (b.at - a.at);
            auto mix = [f](int x, int y) { return int(std::lround(x + (y - x) * f)); };
            return {mix(a.colour.r, b.colour.r), mix(a.colour.g, b.colour.g),
                    mix(a.colour.b, b.colour.b), mix(a.colour.a, b.colour.a)};
        }
    }
    return list[N - 1].colour;
}

void line(QTextStream& out, const Segment& s, const Rgba& c, double width) {
    out << "  <line x1=\"" << num(s.x0) << "\" y1=\"" << num(s.y0) << "\" x2=\"" << num(s.x1)
        << "\" y2=\"" << num(s.y1) << "\" " << paint("stroke", c) << " stroke-width=\""
        << num(width) << "\" stroke-linecap=\"round\"/>\n";
}

} // namespace

QByteArray knobSvg() {
    QString text;
    QTextStream out(&text);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!-- Tovix: drawn by tools/make_skin from tools/KnobDesign.h -->\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" "
           "viewBox=\"0 0 48 48\">\n"
        << "  <defs>\n"
        << "   <radialGradient id=\"shadow\" gradientUnits=\"userSpaceOnUse\" cx=\""
        << num(kCentreX) << "\" cy=\"" << num(kShadowY) << "\" r=\"" << num(kShadowRx) << "\">\n";
    stops(out, kShadowStops);
    out << "   </radialGradient>\n"
        << "   <linearGradient id=\"skirt\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\""
        << num(kCentreY - kSkirt) << "\" x2=\"0\" y2=\"" << num(kCentreY + kSkirt) << "\">\n";
    stops(out, kSkirtStops);
    out << "   </linearGradient>\n"
        << "   <linearGradient id=\"rim\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\""
        << num(kCentreY - kCap) << "\" x2=\"0\" y2=\"" << num(kCentreY + kCap) << "\">\n";
    stops(out, kRimStops);
    out << "   </linearGradient>\n"
        << "   <radialGradient id=\"sheen\" gradientUnits=\"userSpaceOnUse\" cx=\"" << num(kSheenX)
        << "\" cy=\"" << num(kSheenY) << "\" r=\"" << num(kSheenRadius) << "\">\n";
    stops(out, kSheenStops);
    out << "   </radialGradient>\n"
        << "  </defs>\n";

    out << "  <ellipse cx=\"" << num(kCentreX) << "\" cy=\"" << num(kShadowY) << "\" rx=\""
        << num(kShadowRx) << "\" ry=\"" << num(kShadowRy) << "\" fill=\"url(#shadow)\"/>\n";
    out << "  <circle cx=\"" << num(kCentreX) << "\" cy=\"" << num(kCentreY) << "\" r=\""
        << num(kSkirt) << "\" fill=\"url(#skirt)\" " << paint("stroke", kSkirtOutline)
        << " stroke-width=\"" << num(kSkirtOutlineWidth) << "\"/>\n";
    // ridge() picks each ridge's colour: lit above the centre (dy < 0), shaded below.
    for (int i = 0; i < kRidges; ++i) {
        const Ridge r = ridge(i);
        line(out, r, r.colour, kRidgeWidth);
    }

    // Brushed metal: SVG has no conical gradient, so the cap is laid out of thin wedges, each
    // in the gradient's colour at its middle angle (counter-clockwise from the start angle).
    constexpr int kWedges = 120;
    out << "  <g>\n";
    for (int i = 0; i < kWedges; ++i) {
        // Each of the 120 wedges spans 3 degrees; its end reaches a quarter wedge further, but is
        // clamped at 1 so the last wedge stops at the start angle.
        const double t0 = double(i) / kWedges, t1 = double(i + 1) / kWedges;
        auto point = [](double t) {
            const double a = (kBrushedStartDegrees + 360.0 * t) * M_PI / 180.0;
            // y is subtracted because SVG's y points down, so a growing angle turns
            // counter-clockwise on screen.
            return QStringLiteral("%1 %2").arg(num(kCentreX + kCap * std::cos(a)),
                                               num(kCentreY - kCap * std::sin(a)));
        };
        // A little overlap keeps hairline seams out of the joins.
        const double end = std::min(1.0, t1 + 0.25 / kWedges);
        // The arc flags "0 0 0" take the small arc in the negative-angle direction, which on
        // screen follows the counter-clockwise turn of point().
        out << "   <path d=\"M " << num(kCentreX) << ' ' << num(kCentreY) << " L " << point(t0)
            << " A " << num(kCap) << ' ' << num(kCap) << " 0 0 0 " << point(end) << " Z\" "
            << paint("fill", colourAt(kBrushedStops, (t0 + t1) / 2.0)) << "/>\n";
    }
    out << "  </g>\n";
    out << "  <circle cx=\"" << num(kCentreX) << "\" cy=\"" << num(kCentreY) << "\" r=\""
        << num(kCap) << "\" fill=\"none\" stroke=\"url(#rim)\" stroke-width=\"" << num(kRimWidth)
        << "\"/>\n";
    // Half a unit smaller than the cap, so the sheen stays inside the inner edge of the 1-unit rim
    // stroke.
    out << "  <circle cx=\"" << num(kCentreX) << "\" cy=\"" << num(kCentreY) << "\" r=\""
        << num(kCap - 0.5) << "\" fill=\"url(#sheen)\"/>\n";
    for (const PointerStroke& stroke : kPointerStrokes) {
        line(out, pointerSegment(stroke.inset), stroke.colour, stroke.width);
    }
    out << "</svg>\n";
    // Flushes the stream so that all its buffered text is in `text` before the conversion to
    // UTF-8.
    out.flush();
    return text.toUtf8();
}
