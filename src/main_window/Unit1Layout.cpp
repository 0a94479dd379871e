// The main window's controls: kinds, parents, places, sizes, texts, fonts and colours.
#include "framework/Colour.h"
#include "framework/PictureButton.h"
#include "framework/SkinPictures.h"
#include "main_window/Unit1.h"
#include "notices/Balloon.h"
#include "playback/TMediaPlayer.h"
#include "playlist/TListView.h"
#include "widgets/StatusBar.h"
#include "widgets/TShape.h"
#include "widgets/TSpeedButton.h"
#include "widgets/TSpinEdit.h"
#include "widgets/TTrackBar.h"
#include "widgets/TYTrackBar.h"

#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// The interface font: the classic 8 pt sans face at 11 pixels.
QFont uiFont(int pixelSize) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

QFrame* panel(QWidget* parent, QFrame::Shadow shadow, const QRect& geometry) {
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Panel | shadow);
    frame->setLineWidth(1);
    frame->setGeometry(geometry);
    return frame;
}

PictureButton* pictureButton(QWidget* parent, int left, int top, int width, int height) {
    auto* button = new PictureButton(parent);
    button->setGeometry(left, top, width, height);
    return button;
}

// A label sizes itself to its text: never narrower than its place in the layout, wider when
// the text needs it (as the typeface draws it here).
QLabel* label(QWidget* parent, const QString& text, const QRect& geometry) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(geometry);
    l->resize(qMax(geometry.width(), l->sizeHint().width()), geometry.height());
    return l;
}

TSpinEdit* spinEdit(QWidget* parent, int left, int maxValue) {
    auto* edit = new TSpinEdit(parent);
    edit->setGeometry(left, 16, 35, 22);
    edit->SetMinValue(0);
    edit->SetMaxValue(maxValue);
    edit->SetValue(0);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, Qt::black);
    p.setColor(QPalette::Text, ColourToQColor(colours::clWindow));
    edit->setPalette(p);
    return edit;
}

TSpeedButton* speedButton(QWidget* parent, const QString& text, const QRect& geometry) {
    auto* button = new TSpeedButton(parent);
    button->setText(text);
    button->setGeometry(geometry);
    return button;
}

} // namespace

void TForm1::CreateControls() {
    setFont(uiFont(11));
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, ColourToQColor(colours::clBtnFace));
    setPalette(windowPalette);
    setAutoFillBackground(true);

    ListView1 = new TListView(this);
    ListView1->setGeometry(21, 11, 253, 134);
    ListView1->setFont(uiFont(12));
    ListView1->setFrameShape(QFrame::NoFrame);
    ListView1->SetColor(settings::Values{}.colour);
    ListView1->SetFontColor(settings::Values{}.fontColour);

    BitBtn1 =
        new QPushButton(LoadSkinPicture(QStringLiteral("FOLDER")), QStringLiteral("&File"), this);
    BitBtn1->setGeometry(196, 152, 79, 33);
    BitBtn1->setIconSize(QSize(16, 16));

    Panel2 = panel(this, QFrame::Raised, QRect(20, 150, 162, 39));
    ImPlay = pictureButton(Panel2, 5, 3, 50, 32);
    ImPause = pictureButton(Panel2, 56, 3, 50, 32);
    ImStop = pictureButton(Panel2, 107, 3, 50, 32);

    Panel1 = panel(this, QFrame::Raised, QRect(21, 192, 211, 29));
    ImRew = pictureButton(Panel1, 4, 5, 50, 20);
    ImFF = pictureButton(Panel1, 55, 5, 50, 20);
    ImPrev = pictureButton(Panel1, 106, 5, 50, 20);
    ImNext = pictureButton(Panel1, 157, 5, 50, 20);

    BtnMode = speedButton(this, QStringLiteral("N"), QRect(250, 196, 23, 22));
    QFont modeFont = font();
    modeFont.setUnderline(true);
    BtnMode->setFont(modeFont);
    BtnMode->setToolTip(QStringLiteral("Play mode"));

    TrackBar2 = new TTrackBar(this);
    TrackBar2->setGeometry(13, 223, 265, 37);
    TrackBar2->setRange(0, 20);

    Panel3 = panel(this, QFrame::Sunken, QRect(22, 267, 250, 24));
    TrackBar1 = new TYTrackBar(Panel3);
    TrackBar1->setGeometry(5, 4, 243, 15);
    TrackBar1->SetMin(0);
    TrackBar1->SetMax(1);
    TrackBar1->SetPosition(0);
    TrackBar1->SetThumbColor(ColourToQColor(colours::clNavy));
    TrackBar1->SetThumbWidth(8);
    TrackBar1->SetGageColor(ColourToQColor(colours::clGray));
    TrackBar1->setCursor(Qt::PointingHandCursor);

    GroupBox1 = new QGroupBox(QStringLiteral("Shutdown Computer After  "), this);
    GroupBox1->setGeometry(21, 300, 253, 73);
    GroupBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    Label2 = label(GroupBox1, QStringLiteral("Hour"), QRect(22, 18, 23, 13));
    SpinEdit1 = spinEdit(GroupBox1, 48, 99);
    Label3 = label(GroupBox1, QStringLiteral("Min."), QRect(96, 18, 20, 13));
    SpinEdit2 = spinEdit(GroupBox1, 118, 59);
    Label4 = label(GroupBox1, QStringLiteral("Sec."), QRect(163, 18, 22, 13));
    SpinEdit3 = spinEdit(GroupBox1, 187, 59);
    Shape1 = new TShape(GroupBox1);
    Shape1->setGeometry(232, 18, 9, 12);
    Shape1->SetBrush(ColourToQColor(colours::clTeal));
    Shape1->hide();
    SpeedButton1 = speedButton(GroupBox1, QStringLiteral("Enable"), QRect(38, 43, 73, 25));
    SpeedButton2 = speedButton(GroupBox1, QStringLiteral("Disable"), QRect(138, 43, 73, 25));

    BitBtn2 = new QPushButton(QStringLiteral("E&xit"), this);
    BitBtn2->setGeometry(21, 383, 253, 36);

    StatusBar1 = new TStatusBar(this);
    StatusBar1->setGeometry(0, 430, 296, 19);
    StatusBar1->SetPanelWidths({95, 95, 100});

    // The keyboard focus cycle. Enable, Disable and the mode button come last, so that the
    // keyboard reaches them without changing the order of the others; a click gives them no
    // focus. The group box, which holds the focus only once the countdown is armed, stands
    // just before Enable: Tab goes on from it to Enable and Disable.
    for (TSpeedButton* button : {SpeedButton1, SpeedButton2, BtnMode}) {
        button->setFocusPolicy(Qt::TabFocus);
    }
    setTabOrder(BitBtn1, ListView1);
    setTabOrder(ListView1, TrackBar2);
    setTabOrder(TrackBar2, BitBtn2);
    setTabOrder(BitBtn2, SpinEdit1);
    setTabOrder(SpinEdit1, SpinEdit2);
    setTabOrder(SpinEdit2, SpinEdit3);
    setTabOrder(SpinEdit3, GroupBox1);
    setTabOrder(GroupBox1, SpeedButton1);
    setTabOrder(SpeedButton1, SpeedButton2);
    setTabOrder(SpeedButton2, BtnMode);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    Timer2 = new QTimer(this);
    Timer2->setInterval(1000);
    // The countdown's ticks never come early (a coarse timer may, by up to 5 %, and would then
    // find the whole second still left and fire a tick late; src/shutdown/Countdown.h).
    Timer2->setTimerType(Qt::PreciseTimer);

    // The hidden media player and the balloon notice component.
    MediaPlayer1 = new TMediaPlayer(*platform_.media, this);
    BalloonControl1 = new TBalloonControl(this);
}
