#pragma once
// TYTrackBar: the seek bar. A horizontal slider that paints itself and takes no keyboard
// focus. The user moves it only by dragging its thumb; a press beside the thumb leaves the
// position alone (the press and the release are still reported).
//
// Property rules:
//   - SetPosition clamps to Min..Max and repaints when the stored value changed; it raises
//     no signal.
//   - SetMax is ignored unless the value differs and is above Min; SetMin is ignored unless
//     it differs and is below Max, so Max - Min is always at least 1. Neither re-clamps
//     Position.
//   - SetThumbWidth is ignored below 2; otherwise the left and right margins become
//     ThumbWidth / 2 + 1. The top margin is 8 pixels and the bottom margin 10.
//
// Signals, for a press and release of any mouse button:
//   MouseDown  after the bar has decided whether the press starts a thumb drag;
//   MouseMove, then Change, on every pointer move while a drag is under way (also when the
//              position did not change);
//   MouseUp    after the bar has ended the drag and repainted itself.
// MoveAsDragged moves the thumb as a drag would, for those who set a value rather than drag
// (screen readers): MouseDown, the new Position, MouseUp.
#include <QColor>
#include <QWidget>

#include <optional>

class TYTrackBar : public QWidget {
    Q_OBJECT
public:
    explicit TYTrackBar(QWidget* parent = nullptr);

    int Min() const { return m_min; }
    void SetMin(int value);
    int Max() const { return m_max; }
    void SetMax(int value);
    int Position() const { return m_position; }
    void SetPosition(int value);
    QColor ThumbColor() const { return m_thumbColor; }
    void SetThumbColor(const QColor& colour);
    QColor GageColor() const { return m_gageColor; }
    void SetGageColor(const QColor& colour);
    int ThumbWidth() const { return m_thumbWidth; }
    void SetThumbWidth(int value);
    // Raises MouseDown on the thumb, sets Position (clamped), raises MouseUp there: what the
    // user's drag of the thumb to `position` reports.
    void MoveAsDragged(int position);

    int LeftMargin() const { return m_leftMargin; }
    int RightMargin() const { return m_rightMargin; }
    static constexpr int kTopMargin = 8;
    static constexpr int kBottomMargin = 10;

    // Pixels the thumb centre travels from Min to Max: Width - left margin - right margin.
    int TrackWidth() const;
    // Where the thumb centre of the current Position lies, in the bar's coordinates.
    int ThumbCentre() const;

Q_SIGNALS:
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void MouseMove(Qt::KeyboardModifiers modifiers, int x, int y);
    void Change();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int CentreOf(qint64 position) const;
    // The thumb box around a centre: ThumbWidth / 2 either side, from y = 1 to Height - 1.
    QRect ThumbBox(int centre) const;

    int m_min = 0;
    int m_max = 100;
    int m_position = 0;
    QColor m_thumbColor;
    QColor m_gageColor = Qt::white;
    int m_thumbWidth = 10;
    int m_leftMargin = 4;
    int m_rightMargin = 4;

    // The centre of the solid thumb as last painted: what a press is tested against.
    std::optional<int> m_paintedCentre;
    // The drag under way: where it started (pointer x, Position), and where its inverted
    // outline is shown (none until the first move that changes Position).
    bool m_dragging = false;
    int m_dragX0 = 0;
    int m_dragP0 = 0;
    std::optional<int> m_outlineCentre;
};
