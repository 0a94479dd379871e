#include "KeyFaces.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

namespace {

// The greys of one key: outline, two bevel rings (outer, inner) on each side, the face
// gradient and the label with its shadow or emboss.
struct Palette {
    QColor outline;
    QColor topOuter, leftOuter, topInner, leftInner;
    QColor bottomOuter, rightOuter, bottomInner, rightInner;
    QColor faceTop, faceMiddle, faceBottom;
    QColor label, labelShade;
    int shadeDy; // where the shade sits relative to the label: +1 below
};

QColor grey(int v, int alpha = 255) {
    return QColor(v, v, v, alpha);
}

Palette paletteFor(KeyTone tone, bool sunk) {
    if (tone == KeyTone::Dark) {
        if (!sunk)
            return {grey(18), grey(150), grey(132), grey(110),    grey(100),
                    grey(24), grey(30),  grey(40),  grey(44),     grey(96),
                    grey(76), grey(58),  grey(255), grey(0, 150), 1};
        return {grey(18), grey(14), grey(14), grey(28), grey(28),  grey(92),     grey(86), grey(58),
                grey(56), grey(44), grey(52), grey(62), grey(255), grey(0, 150), 1};
    }
    if (!sunk)
        return {grey(92),  grey(255), grey(250), grey(242),      grey(238),
                grey(128), grey(128), grey(170), grey(170),      grey(236),
                grey(218), grey(198), grey(0),   grey(255, 170), 1};
    return {grey(92),  grey(120), grey(120), grey(156),      grey(156),
            grey(246), grey(240), grey(200), grey(200),      grey(184),
            grey(194), grey(206), grey(0),   grey(255, 120), 1};
}

// Lines of the bevel, in pixels of the 1x picture (the painter scales them).
void hline(QPainter& p, int x0, int x1, int y, const QColor& c) {
    p.fillRect(QRect(x0, y, x1 - x0 + 1, 1), c);
}

void vline(QPainter& p, int x, int y0, int y1, const QColor& c) {
    p.fillRect(QRect(x, y0, 1, y1 - y0 + 1), c);
}

QFont labelFont(KeyTone tone, int scale) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize((tone == KeyTone::Dark ? 12 : 10) * scale);
    font.setBold(true);
    if (tone == KeyTone::Dark)
        font.setStretch(QFont::SemiCondensed);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(
        QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    return font;
}

} // namespace

QImage drawKeyFace(const KeyFace& face, bool sunk, int scale) {
    const int w = 50;
    const int h = face.tone == KeyTone::Dark ? 32 : 20;
    const Palette c = paletteFor(face.tone, sunk);

    QImage image(w * scale, h * scale, QImage::Format_RGB32);
    image.fill(c.outline);
    QPainter p(&image);
    p.scale(scale, scale);

    // The face, lit from above; a sunk key is in its own shadow at the top.
    const QRect faceRect(3, 3, w - 6, h - 6);
    QLinearGradient gradient(0, faceRect.top(), 0, faceRect.bottom() + 1);
    gradient.setColorAt(0.0, c.faceTop);
    gradient.setColorAt(0.5, c.faceMiddle);
    gradient.setColorAt(1.0, c.faceBottom);
    p.fillRect(faceRect, gradient);

    // Two rings of bevel inside the 1-pixel outline: the light edges first, so that the
    // shadow edges own the corners they share.
    hline(p, 1, w - 2, 1, c.topOuter);
    vline(p, 1, 1, h - 2, c.leftOuter);
    hline(p, 2, w - 3, 2, c.topInner);
    vline(p, 2, 2, h - 3, c.leftInner);
    hline(p, 1, w - 2, h - 2, c.bottomOuter);
    vline(p, w - 2, 1, h - 2, c.rightOuter);
    hline(p, 2, w - 3, h - 3, c.bottomInner);
    vline(p, w - 3, 2, h - 3, c.rightInner);

    // The label, set in the picture's own pixels: centred on its ink horizontally, its
    // capitals centred vertically (so that keys side by side share one baseline); a sunk key
    // shows it one pixel (of the 1x picture) down and right.
    p.resetTransform();
    const QFont font = labelFont(face.tone, scale);
    p.setFont(font);
    const QFontMetrics metrics(font);
    const QRect ink = metrics.tightBoundingRect(face.label);
    const int capHeight = metrics.capHeight();
    int x = (w * scale - ink.width()) / 2 - ink.left();
    int baseline = (h * scale + capHeight) / 2;
    if (sunk) {
        x += scale;
        baseline += scale;
    }
    p.setPen(c.labelShade);
    p.drawText(QPoint(x, baseline + c.shadeDy * scale), face.label);
    p.setPen(c.label);
    p.drawText(QPoint(x, baseline), face.label);
    p.end();
    return image;
}
