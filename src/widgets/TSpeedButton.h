#pragma once
// A flat button. It takes no keyboard focus unless given a focus policy; with the focus,
// Space, Return and Enter press it (Press). Besides clicked() it reports the release of every
// mouse button with its position, and a press by keyboard or screen reader with KeyPress.
#include <QToolButton>

class TSpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent = nullptr);

    // A press without the mouse: clicked(), then KeyPress.
    void Press();

Q_SIGNALS:
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void KeyPress();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
