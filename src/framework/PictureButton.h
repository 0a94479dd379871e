#pragma once
// A picture control that acts as a button: it shows one picture, sizes itself to it, and
// reports presses and releases of every mouse button. A left press followed by a release
// inside the control raises Click between MouseDown and MouseUp.
#include <QByteArray>
#include <QByteArrayView>
#include <QPixmap>
#include <QWidget>

class PictureButton : public QWidget {
    Q_OBJECT
public:
    explicit PictureButton(QWidget* parent = nullptr);

    const QPixmap& Picture() const { return picture_; }
    // Shows `picture` and resizes the control to it. `name` names the picture, for
    // PictureName(); empty for a picture of no name.
    void SetPicture(const QPixmap& picture, QByteArrayView name = {});
    // The name the shown picture was set with.
    const QByteArray& PictureName() const { return pictureName_; }

Q_SIGNALS:
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void Click();
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPixmap picture_;
    QByteArray pictureName_;
    bool leftPressed_ = false;
};
