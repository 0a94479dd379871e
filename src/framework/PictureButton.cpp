/*
 * A widget that paints one pixmap at its top-left corner and turns mouse presses and releases into
 * signals. SetPicture stores the picture and its name, sizes the control to the picture and
 * repaints. A left press sets leftPressed_, and the following release clears it and decides
 * whether Click fires before MouseUp.
 */
#include "framework/PictureButton.h"

#include <QMouseEvent>
#include <QPainter>

PictureButton::PictureButton(QWidget* parent) : QWidget(parent) {
    // It never takes keyboard focus, so clicking it leaves the focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

void PictureButton::SetPicture(const QPixmap& picture, QByteArrayView name) {
    picture_ = picture;
    // The name is copied only when it differs from the stored one.
    if (pictureName_ != name) {
        pictureName_ = name.toByteArray();
    }
    if (!picture_.isNull()) {
        // A null picture keeps the old size; a picture of 64×64 device pixels at ratio 2 sizes the
        // control to 32×32.
        resize(picture_.deviceIndependentSize().toSize());
    }
    update();
}

void PictureButton::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}

// Every button reports MouseDown, with its position in widget pixels; only the left button arms a
// click.
void PictureButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        leftPressed_ = true;
    }
    const QPoint p = event->position().toPoint();
    Q_EMIT MouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void PictureButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // A second press in quick succession is a press like any other.
    mousePressEvent(event);
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // A release outside the rectangle still clears the flag and emits MouseUp, but no Click.
    if (event->button() == Qt::LeftButton && leftPressed_) {
        leftPressed_ = false;
        if (rect().contains(p)) {
            Q_EMIT Click();
        }
    }
    Q_EMIT MouseUp(event->button(), event->modifiers(), p.x(), p.y());
}
