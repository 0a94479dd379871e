#include "widgets/TYTrackBar.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Pointer travel and thumb centres are kept within this many pixels of the bar, so that the
// arithmetic stays in range whatever Min, Max and Position hold.
constexpr qint64 kFarAway = 1 << 20;

} // namespace

TYTrackBar::TYTrackBar(QWidget* parent) : QWidget(parent) {
    m_thumbColor = palette().color(QPalette::Button);
    setFocusPolicy(Qt::NoFocus);
    resize(160, 30);
}

void TYTrackBar::SetMin(int value) {
    if (value == m_min || value >= m_max)
        return;
    m_min = value;
    update();
}

void TYTrackBar::SetMax(int value) {
    if (value == m_max || value <= m_min)
        return;
    m_max = value;
    update();
}

void TYTrackBar::SetPosition(int value) {
    const int clamped = std::clamp(value, m_min, m_max);
    if (clamped == m_position)
        return;
    m_position = clamped;
    repaint();
}

void TYTrackBar::MoveAsDragged(int position) {
    const int y = height() / 2;
    Q_EMIT MouseDown(Qt::LeftButton, Qt::NoModifier, ThumbCentre(), y);
    SetPosition(position);
    Q_EMIT MouseUp(Qt::LeftButton, Qt::NoModifier, ThumbCentre(), y);
}

void TYTrackBar::SetThumbColor(const QColor& colour) {
    m_thumbColor = colour;
    update();
}

void TYTrackBar::SetGageColor(const QColor& colour) {
    m_gageColor = colour;
    update();
}

void TYTrackBar::SetThumbWidth(int value) {
    if (value < 2)
        return;
    m_thumbWidth = value;
    m_leftMargin = value / 2 + 1;
    m_rightMargin = value / 2 + 1;
    update();
}

int TYTrackBar::TrackWidth() const {
    return width() - m_leftMargin - m_rightMargin;
}

int TYTrackBar::ThumbCentre() const {
    return CentreOf(m_position);
}

int TYTrackBar::CentreOf(qint64 position) const {
    const qint64 track = std::max(TrackWidth(), 0);
    // Min is where the track starts, so a bar whose Min is not 0 still shows Min at the left.
    const qint64 offset = (position - m_min) * track / (qint64(m_max) - m_min);
    return int(std::clamp(m_leftMargin + offset, -kFarAway, kFarAway));
}

QRect TYTrackBar::ThumbBox(int centre) const {
    const int half = m_thumbWidth / 2;
    return QRect(QPoint(centre - half, 1), QPoint(centre + half - 1, height() - 2));
}

void TYTrackBar::paintEvent(QPaintEvent*) {
    QPainter p(this);

    // The groove: GageColor between the margins, engraved by a 2-pixel black line along its
    // left and top edges and a 1-pixel white line along its right and bottom edges. On a bar
    // lower than the margins it becomes a thin band across the middle.
    const int left = m_leftMargin;
    const int right = width() - m_rightMargin;
    const int top = std::min(kTopMargin, height() - kBottomMargin);
    const int bottom = std::max(kTopMargin, height() - kBottomMargin);
    if (right > left) {
        const QRect groove(QPoint(left, top), QPoint(right - 1, bottom));
        p.fillRect(groove, m_gageColor);
        p.fillRect(QRect(groove.right(), groove.top(), 1, groove.height()), Qt::white);
        p.fillRect(QRect(groove.left(), groove.bottom(), groove.width(), 1), Qt::white);
        p.fillRect(QRect(groove.left(), groove.top(), groove.width(), 2), Qt::black);
        p.fillRect(QRect(groove.left(), groove.top(), 2, groove.height()), Qt::black);
    }

    // The solid thumb: black box, ThumbColor inside (1 pixel in on the left, top and right,
    // down to Height - 3), a white highlight on the inner box's left and top edges. While a
    // drag is under way it stays where the drag started.
    if (!m_dragging)
        m_paintedCentre = ThumbCentre();
    const int solidCentre = m_paintedCentre.value_or(ThumbCentre());
    const QRect box = ThumbBox(solidCentre);
    p.fillRect(box, Qt::black);
    const QRect inner(QPoint(box.left() + 1, 2), QPoint(box.right() - 1, height() - 4));
    if (inner.isValid()) {
        p.fillRect(inner, m_thumbColor);
        p.fillRect(QRect(inner.left(), inner.top(), 1, inner.height()), Qt::white);
        p.fillRect(QRect(inner.left(), inner.top(), inner.width(), 1), Qt::white);
    }

    // The drag outline: the box at the dragged position, every pixel of its edge inverted.
    if (m_dragging && m_outlineCentre) {
        const QRect outline = ThumbBox(*m_outlineCentre);
        p.setCompositionMode(QPainter::RasterOp_NotDestination);
        p.fillRect(QRect(outline.left(), outline.top(), outline.width(), 1), Qt::black);
        if (outline.height() > 1)
            p.fillRect(QRect(outline.left(), outline.bottom(), outline.width(), 1), Qt::black);
        if (outline.height() > 2) {
            const int inside = outline.height() - 2;
            p.fillRect(QRect(outline.left(), outline.top() + 1, 1, inside), Qt::black);
            if (outline.width() > 1)
                p.fillRect(QRect(outline.right(), outline.top() + 1, 1, inside), Qt::black);
        }
    }
}

void TYTrackBar::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // Only a press within the thumb as it is shown starts a drag; anywhere else the
    // position neither jumps to the pointer nor steps. A second button pressed during a
    // drag leaves the drag as it is.
    if (!m_dragging) {
        const int centre = m_paintedCentre.value_or(ThumbCentre());
        const int half = m_thumbWidth / 2;
        if (centre - half <= at.x() && at.x() <= centre + half) {
            m_dragging = true;
            m_dragX0 = at.x();
            m_dragP0 = m_position;
            m_outlineCentre.reset();
        }
    }
    event->accept();
    Q_EMIT MouseDown(event->button(), event->modifiers(), at.x(), at.y());
}

void TYTrackBar::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    qint64 position = m_dragP0;
    const int track = TrackWidth();
    if (track > 0) {
        const qint64 dx = std::clamp(qint64(at.x()) - m_dragX0, -kFarAway, kFarAway);
        position += dx * (qint64(m_max) - m_min) / track;
    }
    m_position = int(std::clamp(position, qint64(m_min), qint64(m_max)));
    if (m_position != m_dragP0) {
        // Shown at once, not on the next repaint, so the outline follows the pointer.
        m_outlineCentre = ThumbCentre();
        repaint();
    } else if (m_outlineCentre) {
        // Back where the drag started: the solid thumb shows the place.
        m_outlineCentre.reset();
        update();
    }
    event->accept();
    Q_EMIT MouseMove(event->modifiers(), at.x(), at.y());
    Q_EMIT Change();
}

void TYTrackBar::mouseReleaseEvent(QMouseEvent* event) {
    if (m_dragging) {
        m_dragging = false;
        m_outlineCentre.reset();
        m_paintedCentre = ThumbCentre();
        repaint();
    }
    event->accept();
    const QPoint at = event->position().toPoint();
    Q_EMIT MouseUp(event->button(), event->modifiers(), at.x(), at.y());
}
