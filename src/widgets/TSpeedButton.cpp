#include "widgets/TSpeedButton.h"

#include <QKeyEvent>
#include <QMouseEvent>

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void TSpeedButton::Press() {
    click();
    Q_EMIT KeyPress();
}

namespace {

bool isPressKey(const QKeyEvent* event) {
    const int key = event->key();
    return (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter ||
            key == Qt::Key_Select) &&
           (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

void TSpeedButton::keyPressEvent(QKeyEvent* event) {
    if (!isPressKey(event)) {
        QToolButton::keyPressEvent(event);
        return;
    }
    // Pressed at once, once per key press (a held key repeats it): the handler may open a
    // box that takes the key's release.
    event->accept();
    Press();
}

void TSpeedButton::keyReleaseEvent(QKeyEvent* event) {
    if (isPressKey(event)) {
        event->accept();
        return;
    }
    QToolButton::keyReleaseEvent(event);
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
