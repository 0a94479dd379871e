#include "notices/Balloon.h"

#include "framework/Colour.h"
#include "framework/SkinPictures.h"

#include <QBitmap>
#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <climits>

namespace {

// The notice's labels: its own background, no word wrap, line breaks kept.
QLabel* MakeLabel(QWidget* parent, bool bold) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(false);
    label->setAutoFillBackground(false);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// A text as the labels show it: CR LF (and a lone CR) become line breaks.
QString DisplayText(const QString& text) {
    QString display = text;
    display.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    display.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return display;
}

// Sets a label's text and sizes it to it; an empty text still takes one line.
void ShowSized(QLabel* label, const QString& text) {
    const QString display = DisplayText(text);
    label->setText(display);
    const QFontMetrics metrics(label->font());
    const QRect bounds = metrics.boundingRect(QRect(0, 0, INT_MAX / 2, INT_MAX / 2),
                                              Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs,
                                              display.isEmpty() ? QStringLiteral(" ") : display);
    label->resize(bounds.size());
}

// The picture with its bottom-left pixel's colour left undrawn.
QPixmap TransparentPicture(const QString& name) {
    QPixmap picture = LoadSkinPicture(name);
    if (picture.isNull()) {
        return picture;
    }
    const QImage image = picture.toImage();
    const QColor key = image.pixelColor(0, image.height() - 1);
    picture.setMask(picture.createMaskFromColor(key, Qt::MaskInColor));
    return picture;
}

} // namespace

TBalloon::TBalloon(QObject* owner)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::NoFocus);

    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColourToQColor(colours::clInfoBk));
    pal.setColor(QPalette::WindowText, ColourToQColor(colours::clWindowText));
    setPalette(pal);
    // The notice paints its shape itself, on a window whose pixels outside the shape are
    // transparent, besides cutting the window to the shape (setMask in ShowAtPoint): a display
    // that honours only one of the two (a compositor drawing the whole rectangle of a shaped
    // window, an X server without one that ignores the transparency) shows the same notice.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);

    TitleLabel = MakeLabel(this, true);
    TitleLabel->move(34, 12);
    TextLabel = MakeLabel(this, false);
    TextLabel->move(10, 0);
    IconImage = new QLabel(this);
    IconImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    IconImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    IconImage->setGeometry(10, 10, 105, 105);
    CloseTimer = new QTimer(this);
    CloseTimer->setSingleShot(true);
    connect(CloseTimer, &QTimer::timeout, this, &TBalloon::BalloonTimer);

    if (owner != nullptr) {
        // Still on screen when the owner goes: go with it.
        connect(owner, &QObject::destroyed, this, [this] { delete this; });
    }
}

TBalloon::~TBalloon() = default;

void TBalloon::ShowAtControl(QWidget* control, TBalloonHoriz horizontal, TBalloonVert vertical,
                             const QString& title, const QString& text, TBalloonType balloonType,
                             int duration) {
    const QRect outer = control->isWindow()
                            ? control->frameGeometry()
                            : QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
    const QPoint anchor = balloon::AnchorPoint(outer, horizontal, vertical);
    ShowAtPoint(anchor.x(), anchor.y(), title, text, balloonType, duration,
                balloon::PlacementFor(horizontal, vertical));
}

void TBalloon::ShowAtPoint(int x, int y, const QString& title, const QString& text,
                           TBalloonType balloonType, int duration, TBalloonPosition placement) {
    placement_ = placement;
    // Not shown anywhere: it names the window for accessibility tools and window lists.
    setWindowTitle(DisplayText(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    ShowSized(TitleLabel, title);
    ShowSized(TextLabel, text);
    const balloon::BalloonLayout layout =
        balloon::LayoutFor(placement, TitleLabel->size(), TextLabel->size());
    TitleLabel->move(layout.titlePos);
    TextLabel->move(layout.textPos);
    IconImage->move(layout.iconPos);
    IconImage->setPixmap(TransparentPicture(balloon::PictureName(balloonType)));

    setFixedSize(layout.window);
    move(balloon::WindowPosition(placement, QPoint(x, y), layout.window));
    shape_ = balloon::WindowShape(placement, layout.window);
    setMask(shape_);
    show();
    update();

    if (duration > 0) {
        const qint64 ms = qMin<qint64>(qint64(duration) * 1000, INT_MAX);
        CloseTimer->start(int(ms));
    }
}

bool TBalloon::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::Show:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: {
        const bool handled = QWidget::event(e);
        KeepOnTop();
        return handled;
    }
    default:
        return QWidget::event(e);
    }
}

void TBalloon::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) &&
        !released_) {
        // A notice is not minimised: show it again.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
        KeepOnTop();
    }
}

void TBalloon::paintEvent(QPaintEvent*) {
    PaintFrame();
}

void TBalloon::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        leftPressed_ = true;
    }
    e->accept();
}

void TBalloon::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    if (e->button() != Qt::LeftButton || !leftPressed_) {
        return;
    }
    leftPressed_ = false;
    if (shape_.contains(e->position().toPoint())) {
        BalloonClick();
    }
}

void TBalloon::KeepOnTop() {
    if (isVisible()) {
        raise();
    }
}

void TBalloon::PaintFrame() {
    QPainter painter(this);
    const QColor background = palette().color(QPalette::Window);
    for (const QRect& r : shape_) {
        painter.fillRect(r, background);
    }
    for (const QRect& r : balloon::Outline(shape_)) {
        painter.fillRect(r, Qt::black);
    }
}

void TBalloon::BalloonClick() {
    Release();
}

void TBalloon::BalloonTimer() {
    Release();
}

void TBalloon::Release() {
    if (released_) {
        return;
    }
    released_ = true;
    CloseTimer->stop();
    hide();
    deleteLater();
}

TBalloonControl::TBalloonControl(QObject* parent) : QObject(parent) {}

TBalloonControl::~TBalloonControl() = default;

void TBalloonControl::ShowBalloon() {
    if (control_.isNull()) {
        return;
    }
    auto* notice = new TBalloon(parent());
    notice->ShowAtControl(control_, horizontal_, vertical_, title_, balloon::MessageText(text_),
                          balloonType_, duration_);
}
