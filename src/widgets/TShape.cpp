/*
 * Paints a circle filled with brush_, sized to the shorter side of the box and centred, and lets
 * mouse events pass through to what lies beneath.
 */
#include "widgets/TShape.h"

#include <QPainter>

TShape::TShape(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TShape::SetBrush(const QColor& colour) {
    brush_ = colour;
    update();
}

void TShape::paintEvent(QPaintEvent*) {
    // In a 40×20 box the diameter is 20 and the circle starts 10 pixels from the left.
    const int diameter = qMin(width(), height());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush_);
    painter.drawEllipse(
        QRectF((width() - diameter) / 2.0, (height() - diameter) / 2.0, diameter, diameter));
}
