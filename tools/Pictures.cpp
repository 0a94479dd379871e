#include "Pictures.h"

#include "KnobDesign.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace {

// Shapes are drawn at this many times their size and averaged down, which gives smooth
// edges while lines laid on whole pixels stay sharp.
constexpr int kOversample = 4;

QImage canvas(int size) {
    QImage image(size * kOversample, size * kOversample, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage reduce(const QImage& big, int size) {
    return big.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A painter that takes coordinates in the pixels of a picture `design` units wide that is
// drawn `size` pixels wide.
void begin(QPainter& p, QImage& image, double design, int size) {
    p.begin(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(kOversample * size / design, kOversample * size / design);
}

QColor rgb(int r, int g, int b, int a = 255) {
    return QColor(r, g, b, a);
}

QColor colour(const knob::Rgba& c) {
    return QColor(c.r, c.g, c.b, c.a);
}

} // namespace

QImage drawFolder(int scale) {
    // Drawn pixel by pixel: a folder this small is sharpest without smoothing. At scale 2 the
    // same shapes fill whole blocks of pixels, with the front sheet's light gradient drawn at
    // the finer resolution.
    QImage image(16 * scale, 16 * scale, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(scale, scale);
    const QColor outline = rgb(150, 106, 14);
    const QColor back = rgb(226, 166, 40);
    const QColor tab = rgb(236, 182, 58);

    // The back sheet with its tab.
    p.fillRect(QRect(2, 2, 5, 1), outline);
    p.fillRect(QRect(1, 3, 1, 11), outline);
    p.fillRect(QRect(2, 3, 4, 1), tab);
    p.fillRect(QRect(6, 3, 8, 1), outline);
    p.fillRect(QRect(14, 4, 1, 10), outline);
    p.fillRect(QRect(7, 2, 1, 1), rgb(150, 106, 14, 110));
    p.fillRect(QRect(2, 4, 12, 3), back);
    p.fillRect(QRect(2, 4, 12, 1), rgb(244, 204, 110));

    // The front sheet, lighter, lit from above.
    p.fillRect(QRect(1, 6, 14, 1), outline);
    p.fillRect(QRect(1, 13, 14, 1), outline);
    QLinearGradient front(0, 7, 0, 13);
    front.setColorAt(0.0, rgb(255, 226, 128));
    front.setColorAt(1.0, rgb(246, 190, 52));
    p.fillRect(QRect(2, 7, 12, 6), front);
    p.fillRect(QRect(2, 7, 12, 1), rgb(255, 244, 196));
    // A soft shadow under the folder.
    p.fillRect(QRect(2, 14, 13, 1), rgb(0, 0, 0, 40));
    p.end();
    return image;
}

QImage drawKnobIcon(int size) {
    using namespace knob;
    QImage big = canvas(size);
    QPainter p;
    begin(p, big, kDesignSize, size);
    const QPointF centre(kCentreX, kCentreY);

    // Drop shadow below the knob.
    const QPointF shadowCentre(kCentreX, kShadowY);
    QRadialGradient shadow(shadowCentre, kShadowRx);
    for (const Stop& stop : kShadowStops) {
        shadow.setColorAt(stop.at, colour(stop.colour));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(shadowCentre, kShadowRx, kShadowRy);

    // The knurled skirt: a dark ring with grip ridges.
    QLinearGradient skirtShade(0, kCentreY - kSkirt, 0, kCentreY + kSkirt);
    for (const Stop& stop : kSkirtStops) {
        skirtShade.setColorAt(stop.at, colour(stop.colour));
    }
    p.setBrush(skirtShade);
    p.setPen(QPen(colour(kSkirtOutline), kSkirtOutlineWidth));
    p.drawEllipse(centre, kSkirt, kSkirt);
    for (int i = 0; i < kRidges; ++i) {
        const Ridge r = ridge(i);
        p.setPen(QPen(colour(r.colour), kRidgeWidth, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(r.x0, r.y0), QPointF(r.x1, r.y1));
    }

    // The cap: brushed metal in dark greys, with a bright rim above and a dark one below.
    QConicalGradient brushed(centre, kBrushedStartDegrees);
    for (const Stop& stop : kBrushedStops) {
        brushed.setColorAt(stop.at, colour(stop.colour));
    }
    p.setBrush(brushed);
    QLinearGradient rim(0, kCentreY - kCap, 0, kCentreY + kCap);
    for (const Stop& stop : kRimStops) {
        rim.setColorAt(stop.at, colour(stop.colour));
    }
    p.setPen(QPen(QBrush(rim), kRimWidth));
    p.drawEllipse(centre, kCap, kCap);

    // A soft sheen over the upper part of the cap.
    QRadialGradient sheen(QPointF(kSheenX, kSheenY), kSheenRadius);
    for (const Stop& stop : kSheenStops) {
        sheen.setColorAt(stop.at, colour(stop.colour));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    p.drawEllipse(centre, kCap - 0.5, kCap - 0.5);

    // The pointer: an amber line from near the middle to the edge, at half past one; a glow,
    // the line, and a highlight along it.
    for (const PointerStroke& stroke : kPointerStrokes) {
        const Segment s = pointerSegment(stroke.inset);
        p.setPen(QPen(colour(stroke.colour), stroke.width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s.x0, s.y0), QPointF(s.x1, s.y1));
    }
    p.end();
    return reduce(big, size);
}

namespace {

void drawDisc(QPainter& p, const QColor& top, const QColor& bottom, const QColor& rim) {
    p.setPen(Qt::NoPen);
    p.setBrush(rim);
    p.drawEllipse(QPointF(8.0, 8.0), 7.5, 7.5);
    QLinearGradient fill(0, 1.5, 0, 14.5);
    fill.setColorAt(0.0, top);
    fill.setColorAt(1.0, bottom);
    p.setBrush(fill);
    p.drawEllipse(QPointF(8.0, 8.0), 6.5, 6.5);
    // A highlight along the top of the disc.
    QRadialGradient gloss(QPointF(8.0, 4.0), 6.0);
    gloss.setColorAt(0.0, rgb(255, 255, 255, 90));
    gloss.setColorAt(1.0, rgb(255, 255, 255, 0));
    p.setBrush(gloss);
    p.drawEllipse(QPointF(8.0, 8.0), 6.5, 6.5);
}

void drawInfo(QPainter& p) {
    drawDisc(p, rgb(88, 150, 232), rgb(28, 88, 188), rgb(20, 62, 140));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(7.0, 3.0, 2.0, 2.0), 0.6, 0.6);
    p.drawRect(QRectF(7.0, 6.0, 2.0, 7.0));
}

void drawError(QPainter& p) {
    drawDisc(p, rgb(236, 96, 80), rgb(188, 34, 24), rgb(136, 22, 14));
    p.setPen(QPen(Qt::white, 1.9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
    p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
}

void drawWarning(QPainter& p) {
    QPainterPath triangle;
    triangle.moveTo(8.0, 1.2);
    triangle.lineTo(15.0, 14.5);
    triangle.lineTo(1.0, 14.5);
    triangle.closeSubpath();
    QLinearGradient fill(0, 1, 0, 15);
    fill.setColorAt(0.0, rgb(255, 222, 90));
    fill.setColorAt(1.0, rgb(240, 176, 0));
    p.setBrush(fill);
    p.setPen(QPen(rgb(156, 108, 0), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(32, 28, 20));
    p.drawRect(QRectF(7.0, 5.0, 2.0, 5.0));
    p.drawRect(QRectF(7.0, 11.0, 2.0, 2.0));
}

} // namespace

QImage drawNotice(Notice kind, int scale) {
    const int size = 16 * scale;
    QImage big = canvas(size);
    QPainter p;
    begin(p, big, 16.0, size);
    switch (kind) {
    case Notice::Info:
        drawInfo(p);
        break;
    case Notice::Error:
        drawError(p);
        break;
    case Notice::Warning:
        drawWarning(p);
        break;
    }
    p.end();

    QImage image(size, size, QImage::Format_RGB32);
    image.fill(QColor(255, 255, 225));
    QPainter onBackground(&image);
    onBackground.drawImage(0, 0, reduce(big, size));
    onBackground.end();
    return image;
}
