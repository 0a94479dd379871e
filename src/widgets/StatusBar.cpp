#include "widgets/StatusBar.h"

#include <QPainter>
#include <QSizeGrip>

TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent), grip_(new QSizeGrip(this)) {}

void TStatusBar::SetPanelWidths(const QList<int>& widths) {
    widths_ = widths;
    texts_.resize(widths.size());
    update();
}

void TStatusBar::SetPanelText(int index, const QString& text) {
    if (index < 0 || index >= texts_.size() || texts_.at(index) == text) {
        return;
    }
    texts_[index] = text;
    update();
}

void TStatusBar::resizeEvent(QResizeEvent*) {
    const QSize hint = grip_->sizeHint();
    grip_->setGeometry(width() - hint.width(), height() - hint.height(), hint.width(),
                       hint.height());
}

QRect TStatusBar::PanelTextRect(int index) const {
    int left = 0;
    for (int i = 0; i < index && i < widths_.size(); ++i) {
        left += widths_.at(i);
    }
    return QRect(left, 2, widths_.value(index) - 2, height() - 2).adjusted(3, 0, -2, 0);
}

void TStatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    int left = 0;
    for (int i = 0; i < widths_.size(); ++i) {
        const QRect box(left, 2, widths_.at(i) - 2, height() - 2);
        painter.setPen(pal.color(QPalette::Dark));
        painter.drawLine(box.topLeft(), box.topRight());
        painter.drawLine(box.topLeft(), box.bottomLeft());
        painter.setPen(pal.color(QPalette::Light));
        painter.drawLine(box.bottomLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomRight());
        painter.setPen(pal.color(QPalette::WindowText));
        painter.drawText(PanelTextRect(i), Qt::AlignVCenter | Qt::AlignLeft, texts_.at(i));
        left += widths_.at(i);
    }
}
