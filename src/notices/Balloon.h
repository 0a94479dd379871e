#pragma once
// Balloon notices: a small pointed popup beside a control that says something short, never
// takes the focus, and closes by itself after a few seconds or when it is clicked.
//
// TBalloonControl holds the settings of the next notice; each ShowBalloon creates a new
// TBalloon, which frees itself when it closes. Where a notice goes and its shape are computed
// by the pure functions of BalloonGeometry.h.
#include "notices/BalloonGeometry.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

// One notice on screen: a borderless, top-most window that belongs to no other window, is
// never activated, and has no taskbar entry. It is created invisible; ShowAtControl or
// ShowAtPoint lays it out, shapes and shows it. It releases itself (hidden at once, freed once
// the current event has been handled) when its close timer fires or on a left click anywhere
// on it. It is also freed when its owner is destroyed.
class TBalloon : public QWidget {
    Q_OBJECT
public:
    // `owner` may be null (nothing but the notice itself then frees it).
    explicit TBalloon(QObject* owner);
    ~TBalloon() override;

    // Points at `control`'s outer rectangle on screen (its frame included for a window).
    // `control` must not be null. Duration is in seconds; 0 or less keeps the notice until it
    // is clicked.
    void ShowAtControl(QWidget* control, TBalloonHoriz horizontal, TBalloonVert vertical,
                       const QString& title, const QString& text, TBalloonType balloonType,
                       int duration);
    // Puts the pointer's tip on (x, y) in screen coordinates and shows the notice without
    // activating it. Returns at once.
    void ShowAtPoint(int x, int y, const QString& title, const QString& text,
                     TBalloonType balloonType, int duration, TBalloonPosition placement);

    // The placement of the last show.
    TBalloonPosition Placement() const { return placement_; }

    // Parts, children of the notice (named as on the notice's layout).
    QLabel* TitleLabel;
    QLabel* TextLabel;
    QLabel* IconImage;
    QTimer* CloseTimer;

protected:
    bool event(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    // Back to the top of the top-most band, without moving, sizing or activating.
    void KeepOnTop();
    // Draws the 1-pixel black outline along the window's shape.
    void PaintFrame();
    // Left click: release.
    void BalloonClick();
    // Close timer: release.
    void BalloonTimer();
    // Hides the notice now and frees it once the current event has been handled.
    void Release();

    TBalloonPosition placement_ = blnArrowBottomRight;
    QRegion shape_;
    bool leftPressed_ = false;
    bool released_ = false;
};

// The settings of the next notice, and ShowBalloon. It keeps no hold on the notices it made:
// each lives and dies by itself, and several may be on screen at once. Notices are owned by
// the component's parent (freed with it when still on screen).
class TBalloonControl : public QObject {
    Q_OBJECT
public:
    // Starts with Duration 2, Horizontal blnMiddle, Vertical blnBottom, no Control,
    // BalloonType blnInfo and an empty Title.
    explicit TBalloonControl(QObject* parent = nullptr);
    ~TBalloonControl() override;

    // The message, one entry a line. The callers clear it and append to it in place.
    QStringList& Text() { return text_; }
    const QStringList& Text() const { return text_; }
    // Copies the given lines into the component's own list.
    void setText(const QStringList& lines) { text_ = lines; }

    // Bold first line of the notice; may be empty.
    const QString& Title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }

    // Seconds until a notice closes itself; 0 keeps it until it is clicked.
    int Duration() const { return duration_; }
    void setDuration(int seconds) { duration_ = seconds; }

    TBalloonHoriz Horizontal() const { return horizontal_; }
    void setHorizontal(TBalloonHoriz horizontal) { horizontal_ = horizontal; }

    TBalloonVert Vertical() const { return vertical_; }
    void setVertical(TBalloonVert vertical) { vertical_ = vertical; }

    // The control the notice points at; must be set before a show.
    QWidget* Control() const { return control_; }
    void setControl(QWidget* control) { control_ = control; }

    TBalloonType BalloonType() const { return balloonType_; }
    void setBalloonType(TBalloonType balloonType) { balloonType_ = balloonType; }

    // Creates a new notice pointing at Control with the current settings and shows it; returns
    // as soon as it is on screen. Does nothing when Control is not set (or already gone).
    void ShowBalloon();

private:
    QStringList text_;
    QString title_;
    int duration_ = 2;
    TBalloonHoriz horizontal_ = blnMiddle;
    TBalloonVert vertical_ = blnBottom;
    QPointer<QWidget> control_;
    TBalloonType balloonType_ = blnInfo;
};
