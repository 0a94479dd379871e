#include "Pictures.h"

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

// A painter that takes coordinates in final pixels.
void begin(QPainter& p, QImage& image) {
    p.begin(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(kOversample, kOversample);
}

QColor rgb(int r, int g, int b, int a = 255) {
    return QColor(r, g, b, a);
}

} // namespace

QImage drawFolder() {
    // Drawn pixel by pixel: a folder this small is sharpest without smoothing.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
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

QImage drawKnobIcon() {
    const int size = 48;
    QImage big = canvas(size);
    QPainter p;
    begin(p, big);
    const QPointF centre(24.0, 23.0);

    // Drop shadow below the knob.
    QRadialGradient shadow(QPointF(24.0, 26.5), 23.0);
    shadow.setColorAt(0.0, rgb(0, 0, 0, 150));
    shadow.setColorAt(0.82, rgb(0, 0, 0, 90));
    shadow.setColorAt(1.0, rgb(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(QPointF(24.0, 26.5), 23.0, 21.5);

    // The knurled skirt: a dark ring with grip ridges.
    const double skirt = 21.0;
    QLinearGradient skirtShade(0, centre.y() - skirt, 0, centre.y() + skirt);
    skirtShade.setColorAt(0.0, rgb(74, 76, 80));
    skirtShade.setColorAt(0.5, rgb(36, 37, 40));
    skirtShade.setColorAt(1.0, rgb(14, 14, 16));
    p.setBrush(skirtShade);
    p.setPen(QPen(rgb(8, 8, 10), 0.75));
    p.drawEllipse(centre, skirt, skirt);
    const int ridges = 40;
    for (int i = 0; i < ridges; ++i) {
        const double a = 2.0 * M_PI * i / ridges;
        const QPointF dir(std::cos(a), std::sin(a));
        const bool lit = dir.y() < 0.0;
        p.setPen(QPen(lit ? rgb(120, 122, 128, 150) : rgb(0, 0, 0, 170), 0.7, Qt::SolidLine,
                      Qt::RoundCap));
        p.drawLine(centre + dir * 17.4, centre + dir * 20.4);
    }

    // The cap: brushed metal in dark greys, with a bright rim above and a dark one below.
    const double cap = 16.0;
    QConicalGradient brushed(centre, 90.0);
    brushed.setColorAt(0.00, rgb(92, 94, 100));
    brushed.setColorAt(0.13, rgb(52, 53, 58));
    brushed.setColorAt(0.30, rgb(84, 86, 92));
    brushed.setColorAt(0.50, rgb(40, 41, 45));
    brushed.setColorAt(0.68, rgb(78, 80, 86));
    brushed.setColorAt(0.86, rgb(46, 47, 52));
    brushed.setColorAt(1.00, rgb(92, 94, 100));
    p.setBrush(brushed);
    QLinearGradient rim(0, centre.y() - cap, 0, centre.y() + cap);
    rim.setColorAt(0.0, rgb(170, 172, 178));
    rim.setColorAt(0.5, rgb(60, 62, 66));
    rim.setColorAt(1.0, rgb(10, 10, 12));
    p.setPen(QPen(QBrush(rim), 1.0));
    p.drawEllipse(centre, cap, cap);

    // A soft sheen over the upper part of the cap.
    QRadialGradient sheen(centre + QPointF(-5.0, -8.0), 14.0);
    sheen.setColorAt(0.0, rgb(255, 255, 255, 70));
    sheen.setColorAt(1.0, rgb(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    p.drawEllipse(centre, cap - 0.5, cap - 0.5);

    // The pointer: an amber line from near the middle to the edge, at half past one.
    const double angle = qDegreesToRadians(-50.0);
    const QPointF dir(std::cos(angle), std::sin(angle));
    const QPointF from = centre + dir * 5.5;
    const QPointF to = centre + dir * 13.0;
    p.setPen(QPen(rgb(255, 150, 40, 90), 4.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    p.setPen(QPen(rgb(255, 168, 48), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    p.setPen(QPen(rgb(255, 226, 160), 0.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from + dir * 0.6, to - dir * 0.6);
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

QImage drawNotice(Notice kind) {
    const int size = 16;
    QImage big = canvas(size);
    QPainter p;
    begin(p, big);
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
