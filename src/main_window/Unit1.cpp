#include "main_window/Unit1.h"

#include "framework/PictureButton.h"
#include "framework/SkinPictures.h"
#include "platform/FilesFolder.h"
#include "widgets/StatusBar.h"
#include "widgets/TTrackBar.h"
#include "widgets/TYTrackBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {
// How long a newly shown window waits for the window manager to give it the focus.
constexpr int kFocusGraceMs = 500;
} // namespace

TForm1::TForm1(Platform& platform, QList<QByteArray> arguments, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      StartupArguments(std::move(arguments)), platform_(platform) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tovix v1.01"));
    setWindowIcon(QIcon(LoadSkinPicture(QStringLiteral("MAINICON"))));
    resize(296, 449);
    SetErrorBoxDialogs(platform_.dialogs, this);
    CreateControls();
    CreateMenus();
    BindHandlers();
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &TForm1::TrackActivation);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s != Qt::ApplicationActive) {
            activation_.ProgramDeactivated();
        }
    });
    RunHandler([this] { FormCreate(); });
    BitBtn1->setFocus();
    // Centred on the screen when first shown.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

TForm1::~TForm1() {
    qApp->removeEventFilter(this);
    SetErrorBoxDialogs(nullptr, nullptr);
}

void TForm1::FormCreate() {
    ExeDir = QFileInfo(platform_.executablePath).absolutePath();
    while (ExeDir.size() > 1 && ExeDir.endsWith(QLatin1Char('/'))) {
        ExeDir.chop(1);
    }
    FilesDir = ChooseFilesFolder(ExeDir);
    // The settings (src/main_window/handlers/SettingsHandlers.cpp): Volume and the volume slider,
    // LastDir, the list colours and the session switch. A bad colour text is told there and
    // creation goes on.
    ReadIni();
    LoadSkin();
    TrackBar1->SetPosition(0);
    if (TrackBar2->Position() == 0) {
        // The slider did not move, so its handler did not run; a new stream would start at
        // the sound server's 100 %, so a stored 0 is applied as silence here.
        SetWaveVolume(VolumeWord(0));
    }
    TrackBar2->SetSelEnd(TrackBar2->Position());
    setAcceptDrops(true);
}

void TForm1::LoadSkin() {
    ImPlay->SetPicture(LoadSkinPicture(QStringLiteral("play1")));
    ImStop->SetPicture(LoadSkinPicture(QStringLiteral("stop1")));
    ImPause->SetPicture(LoadSkinPicture(QStringLiteral("pause1")));
    ImRew->SetPicture(LoadSkinPicture(QStringLiteral("rew1")));
    ImFF->SetPicture(LoadSkinPicture(QStringLiteral("FF1")));
    ImNext->SetPicture(LoadSkinPicture(QStringLiteral("next1")));
    ImPrev->SetPicture(LoadSkinPicture(QStringLiteral("prev1")));
}

void TForm1::BitBtn2Click() {
    close();
}

void TForm1::Exit1Click() {
    close();
}

void TForm1::EndOfSession() {
    if (activatedOnce_) {
        close();
    } else {
        endOfSessionPending_ = true;
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (!closing_) {
        closing_ = true;
        RunHandler([this] { FormClose(); });
    }
    event->accept();
    // The main window's close ends the program, other windows included.
    QCoreApplication::quit();
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu1->popup(event->globalPos());
}

bool TForm1::event(QEvent* event) {
    if (event->type() == QEvent::Show && !shown_) {
        shown_ = true;
        QTimer::singleShot(kFocusGraceMs, this, &TForm1::ActivateIfShownWithoutFocus);
    }
    if (event->type() == QEvent::Resize) {
        // Only the status bar follows the window: bottom edge, full width.
        StatusBar1->setGeometry(0, height() - StatusBar1->height(), width(), StatusBar1->height());
    }
    return QWidget::event(event);
}

// The activation handler's rule is ActivationTracker's (ActivationRule.h).
void TForm1::TrackActivation(QWindow* window) {
    if (activation_.FocusMovedTo(window, window != nullptr && window == windowHandle())) {
        RunFormActivate();
    }
}

// A window manager may show a new window without giving it the focus (focus stealing
// prevention, or none running at all). The start-up arguments and the last session must not
// wait for the user to click into the window: the first showing counts as the activation.
void TForm1::ActivateIfShownWithoutFocus() {
    if (activation_.ShownWithoutFocus()) {
        RunFormActivate();
    }
}

void TForm1::RunFormActivate() {
    RunHandler([this] { FormActivate(); });
    if (!activatedOnce_) {
        activatedOnce_ = true;
        if (endOfSessionPending_) {
            QTimer::singleShot(0, this, &TForm1::close);
        }
    }
}
