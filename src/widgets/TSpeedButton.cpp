#include "widgets/TSpeedButton.h"

#include <QMouseEvent>

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void TSpeedButton::mousePressEvent(QMouseEvent* event) {
    QToolButton::mousePressEvent(event);
    // Other buttons than the left one are taken too, so their release reaches MouseUp.
    event->accept();
}

void TSpeedButton::mouseReleaseEvent(QMouseEvent* event) {
    QToolButton::mouseReleaseEvent(event);
    const QPoint p = event->position().toPoint();
    Q_EMIT MouseUp(event->button(), event->modifiers(), p.x(), p.y());
}
