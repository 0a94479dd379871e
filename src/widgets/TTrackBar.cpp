#include "widgets/TTrackBar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

TTrackBar::TTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setTickPosition(QSlider::TicksBothSides);
    setTickInterval(1);
    setSingleStep(1);
    setPageStep(2);
    setCursor(Qt::PointingHandCursor);
    // Every change of the position raises Change, and so does the end of a drag (the slider
    // reports it even when it leaves the position where it was).
    connect(this, &QSlider::valueChanged, this, [this] { Q_EMIT Change(); });
    connect(this, &QSlider::sliderReleased, this, [this] { Q_EMIT Change(); });
}

void TTrackBar::SetSelStart(int value) {
    selStart_ = value;
    update();
}

void TTrackBar::SetSelEnd(int value) {
    selEnd_ = value;
    update();
}

void TTrackBar::paintEvent(QPaintEvent* event) {
    QSlider::paintEvent(event);
    if (selEnd_ <= selStart_ || maximum() <= minimum()) {
        return;
    }
    // The selection range as a band in the channel, under the handle.
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const int span = groove.width() - handle.width();
    auto xOf = [&](int v) {
        return groove.left() + handle.width() / 2 +
               QStyle::sliderPositionFromValue(minimum(), maximum(), v, span);
    };
    const int from = xOf(qBound(minimum(), selStart_, maximum()));
    const int to = xOf(qBound(minimum(), selEnd_, maximum()));
    const QRect band(from, groove.center().y() - 2, to - from, 4);
    QPainter painter(this);
    painter.fillRect(band, palette().color(QPalette::Highlight));
    option.subControls = QStyle::SC_SliderHandle;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}
