/*
 * Builds the about window: the constructor places fixed-position children on a 279 x 176 client
 * area, and TAboutShape draws the green band and the red disc with a black outline. Mouse releases
 * on the band, the disc and the three rules reach eventFilter, which closes the window just as the
 * Close button does. Every close goes through closeEvent and FormClose, which mark the window for
 * deletion and empty Form2; the destructor empties it too, for deletion at program end. The window
 * is centred on its screen on its first show only.
 */
#include "notices/Unit2.h"

#include "framework/Colour.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextDocument>
#include <QToolButton>

TForm2* Form2 = nullptr;

TAboutShape::TAboutShape(Kind kind, const QColor& brush, QWidget* parent)
    : QWidget(parent), kind_(kind), brush_(brush) {}

void TAboutShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(brush_);
    if (kind_ == Kind::Rectangle) {
        // A 1-pixel pen drawn on rect() would fall partly past the right and bottom edges;
        // shrinking by one keeps the whole outline inside, e.g. the 276 x 20 band gets its outline
        // on columns 0 and 275 and rows 0 and 19.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
    }
    // A circle as wide as the box's smaller side, centred in it.
    painter.setRenderHint(QPainter::Antialiasing);
    const int d = qMin(width(), height());
    const QRect square((width() - d) / 2, (height() - d) / 2, d, d);
    // Pulling the square in by half a pixel puts the stroke's centre on pixel centres, so the
    // antialiased outline stays inside the box; for the 18 x 17 disc d is 17 and the square starts
    // at (0, 0).
    painter.drawEllipse(QRectF(square).adjusted(0.5, 0.5, -0.5, -0.5));
}

namespace {

// A thin lowered rule.
QFrame* MakeRule(QWidget* parent, int top) {
    auto* rule = new QFrame(parent);
    rule->setFrameShape(QFrame::Panel);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setLineWidth(1);
    rule->setGeometry(2, top, 276, 3);
    return rule;
}

} // namespace

QStringList TForm2::MakerLines() {
    return {QStringLiteral("Made by the Tovix project"),
            QStringLiteral("Written in the Tovix workshop"), QStringLiteral("tovix@example.org")};
}

QString TForm2::DedicationLine() {
    return QStringLiteral("For all listeners");
}

TForm2::TForm2(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("About"));
    setAttribute(Qt::WA_QuitOnClose, false);
    // 287 x 203 with a sizable frame: the client area is 279 x 176.
    resize(279, 176);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColourToQColor(colours::clBtnFace));
    setPalette(pal);
    setAutoFillBackground(true);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);

    Label1 = new QLabel(DedicationLine(), this);
    QFont italic = Label1->font();
    italic.setItalic(true);
    italic.setPointSize(8);
    Label1->setFont(italic);
    Label1->setGeometry(173, 18, 93, 13);
    // The text's natural size replaces the 93 x 13 given above; only the top-left corner (173, 18)
    // is kept.
    Label1->adjustSize();

    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(5, 58, 270, 44);
    Memo1->setFrameShape(QFrame::NoFrame);
    // No scroll bars: the three lines fit the box.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->document()->setDocumentMargin(1);
    Memo1->setPlainText(MakerLines().join(QLatin1Char('\n')));
    QPalette silver = Memo1->palette();
    silver.setColor(QPalette::Base, ColourToQColor(0xC0C0C0)); // clSilver
    Memo1->setPalette(silver);

    Panel1 = MakeRule(this, 119);
    Shape1 = new TAboutShape(TAboutShape::Kind::Rectangle, ColourToQColor(0x008000), this);
    Shape1->setGeometry(2, 122, 276, 20);
    Shape2 = new TAboutShape(TAboutShape::Kind::Circle, ColourToQColor(0x0000FF), this);
    Shape2->setGeometry(130, 124, 18, 17);
    Shape2->setToolTip(QStringLiteral("Click to close"));
    Panel2 = MakeRule(this, 143);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setText(QStringLiteral("Close"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setGeometry(4, 149, 272, 22);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm2::SpeedButton1Click);

    Panel3 = MakeRule(this, 173);

    // Only these five children are filtered, so releases on the memo, the label or the button do
    // not close the window.
    for (QWidget* closer : {static_cast<QWidget*>(Shape1), static_cast<QWidget*>(Shape2),
                            static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Panel2),
                            static_cast<QWidget*>(Panel3)}) {
        closer->installEventFilter(this);
    }

    // The memo comes first in the tab order: it has the focus when the window opens.
    Memo1->setFocus();

    // The application owns the window: it goes when the program ends.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { delete this; });
}

TForm2::~TForm2() {
    if (Form2 == this) {
        Form2 = nullptr;
    }
}

void TForm2::SpeedButton1Click() {
    close();
}

void TForm2::Shape1MouseUp() {
    close();
}

void TForm2::FormClose() {
    // Set at close time rather than in the constructor, so Qt deletes the window only after this
    // close has been accepted; the aboutToQuit connection uses this window as its context, so it
    // is dropped when the window is destroyed and does not delete it a second time.
    setAttribute(Qt::WA_DeleteOnClose);
    if (Form2 == this) {
        Form2 = nullptr;
    }
}

void TForm2::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TForm2::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show centres the window, so a later show leaves it where it was;
    // frameGeometry is read here because the frame's size is known only once the window is shown.
    if (!placed_) {
        placed_ = true;
        // Centred with its frame, once the frame is known (pos() is the frame's corner).
        if (const QScreen* screen = this->screen()) {
            QRect centred = frameGeometry();
            centred.moveCenter(screen->availableGeometry().center());
            move(centred.topLeft());
        }
    }
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        Shape1MouseUp();
        // Returning true consumes the release, whatever its button, so the watched widget itself
        // never sees it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
