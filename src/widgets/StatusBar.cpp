/*
 * Draws a row of sunken panels side by side, each with a width and a text, and keeps a size grip
 * at the bottom-right corner. SetPanelWidths sets the layout and resizes the text list to match.
 * SetPanelText changes one text and repaints only the rectangle PanelTextRect gives for it, and
 * paintEvent skips panels outside the damaged area. paintEvent and PanelTextRect both place panel
 * i at the sum of the widths before it, so the two must change together.
 */
#include "widgets/StatusBar.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QSizeGrip>

TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent), grip_(new QSizeGrip(this)) {}

void TStatusBar::SetPanelWidths(const QList<int>& widths) {
    widths_ = widths;
    // Texts of panels that still exist are kept; added panels start empty, and texts past a
    // smaller count are dropped.
    texts_.resize(widths.size());
    update();
}

void TStatusBar::SetPanelText(int index, const QString& text) {
    SetPanelText(index, QStringView(text));
}

void TStatusBar::SetPanelText(int index, QStringView text) {
    // An index with no panel is ignored.
    if (index < 0 || index >= texts_.size() || texts_.at(index) == text) {
        return;
    }
    texts_[index].setUnicode(text.data(), text.size());
    update(PanelTextRect(index));
}

void TStatusBar::resizeEvent(QResizeEvent*) {
    const QSize hint = grip_->sizeHint();
    // The grip is a child placed by hand, not by a layout, so it is moved to the corner on every
    // resize.
    grip_->setGeometry(width() - hint.width(), height() - hint.height(), hint.width(),
                       hint.height());
}

QRect TStatusBar::PanelTextRect(int index) const {
    int left = 0;
    for (int i = 0; i < index && i < widths_.size(); ++i) {
        left += widths_.at(i);
    }
    // With widths {100, 80} and a height of 20, panel 1 has the box (100, 2, 78 wide), and the
    // text rectangle starts at 103 and is 73 wide.
    return QRect(left, 2, widths_.value(index) - 2, height() - 2).adjusted(3, 0, -2, 0);
}

void TStatusBar::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QPalette& pal = palette();
    // Made once a paint, not once a panel: the position panels are drawn every second.
    const QPen dark(pal.color(QPalette::Dark));
    const QPen light(pal.color(QPalette::Light));
    const QPen text(pal.color(QPalette::WindowText));
    int left = 0;
    for (int i = 0; i < widths_.size(); ++i) {
        const QRect box(left, 2, widths_.at(i) - 2, height() - 2);
        left += widths_.at(i);
        // Only the damaged area is tested, so a panel outside it is not drawn again.
        if (!event->rect().intersects(box)) {
            continue; // a new text redraws its own panel only
        }
        // Dark on the top and left edges with light on the bottom and right edges gives the sunken
        // look.
        painter.setPen(dark);
        painter.drawLine(box.topLeft(), box.topRight());
        painter.drawLine(box.topLeft(), box.bottomLeft());
        painter.setPen(light);
        painter.drawLine(box.bottomLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomRight());
        painter.setPen(text);
        painter.drawText(PanelTextRect(i), Qt::AlignVCenter | Qt::AlignLeft, texts_.at(i));
    }
}
