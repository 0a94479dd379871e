// The three context menus of the main window and their items.
#include "main_window/Unit1.h"
#include "widgets/TSpeedButton.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>

namespace {
// Adds one item to the end of the menu and returns the action the menu created. With the default
// empty sequence the item gets no shortcut at all, as for Change List Colour or Reset.
QAction* item(QMenu* menu, const QString& caption, const QKeySequence& shortcut = {}) {
    QAction* action = menu->addAction(caption);
    if (!shortcut.isEmpty()) {
        // Shown in the menu; the key itself is taken by TForm1's key filter before any
        // control sees it, so the action's own shortcut stays local to the open menu.
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WidgetShortcut);
    }
    return action;
}
} // namespace

// Builds the three menus and fills the action pointers that BindHandlers and BindPlayback later
// connect, so it has to run before them. It also reads BtnMode and GroupBox1, so CreateControls
// has to have run first.
void TForm1::CreateMenus() {
    PopupMenu1 = new QMenu(this);
    OpenFile1 =
        item(PopupMenu1, QStringLiteral("Select Files"), QKeySequence(Qt::CTRL | Qt::Key_F));
    SelectDirectory1 =
        item(PopupMenu1, QStringLiteral("Select Directory"), QKeySequence(Qt::CTRL | Qt::Key_D));
    LoadPlaylistFromFile1 =
        item(PopupMenu1, QStringLiteral("Open Playlist"), QKeySequence(Qt::CTRL | Qt::Key_O));
    SavePlaylistToFile1 =
        item(PopupMenu1, QStringLiteral("Save Playlist"), QKeySequence(Qt::CTRL | Qt::Key_S));
    PopupMenu1->addSeparator(); // N1
    RemoveFromList1 =
        item(PopupMenu1, QStringLiteral("Remove From List"), QKeySequence(Qt::Key_Delete));
    ClearAll1 = item(PopupMenu1, QStringLiteral("Clear All"), QKeySequence(Qt::CTRL | Qt::Key_X));
    ChangeListColour1 = item(PopupMenu1, QStringLiteral("Change List Colour"));
    ChangeFontColour1 = item(PopupMenu1, QStringLiteral("Change Font Colour"));
    PopupMenu1->addSeparator(); // N4
    // The player keys here are bare letters, and some share a letter with a Ctrl item above: S is
    // Stop while Ctrl+S is Save Playlist, and D is Vol-Down while Ctrl+D is Select Directory.
    N5 = PopupMenu1->addMenu(QStringLiteral("Player Control [Keyboard Shortcut]"));
    Play1 = item(N5, QStringLiteral("Play"), QKeySequence(Qt::Key_P));
    Stop1 = item(N5, QStringLiteral("Stop"), QKeySequence(Qt::Key_S));
    Pause1 = item(N5, QStringLiteral("Pause"), QKeySequence(Qt::Key_A));
    Next1 = item(N5, QStringLiteral("Next"), QKeySequence(Qt::Key_N));
    Prev1 = item(N5, QStringLiteral("Prev"), QKeySequence(Qt::Key_V));
    FF1 = item(N5, QStringLiteral("FF"), QKeySequence(Qt::Key_F));
    Rew1 = item(N5, QStringLiteral("Rew"), QKeySequence(Qt::Key_R));
    VolUp1 = item(N5, QStringLiteral("Vol-Up"), QKeySequence(Qt::Key_U));
    VolDown1 = item(N5, QStringLiteral("Vol-Down"), QKeySequence(Qt::Key_D));
    PopupMenu1->addSeparator(); // N6
    OpenVolumeMixer1 = item(PopupMenu1, QStringLiteral("Open Volume Mixer"));
    PopupMenu1->addSeparator(); // N2
    LoadLastSessionatstart1 = item(PopupMenu1, QStringLiteral("Load Last Session at startup"));
    // The tick starts from the default settings value, not a saved one; the handler bound in
    // BindHandlers decides the state after each trigger.
    LoadLastSessionatstart1->setCheckable(true);
    LoadLastSessionatstart1->setChecked(settings::Values{}.loadLast);
    Reset1 = item(PopupMenu1, QStringLiteral("Reset"));
    PopupMenu1->addSeparator(); // N3
    About1 = item(PopupMenu1, QStringLiteral("About"));
    Exit1 = item(PopupMenu1, QStringLiteral("Exit"));

    PopupMenu2 = new QMenu(this);
    Normal1 = item(PopupMenu2, QStringLiteral("Normal"));
    Shuffle1 = item(PopupMenu2, QStringLiteral("Random/ Shuffle"));
    Repeat1 = item(PopupMenu2, QStringLiteral("Loop/ Repeat"));

    PopupMenu3 = new QMenu(this);
    InsertTotalDuration1 = item(PopupMenu3, QStringLiteral("Insert Total Duration"));

    // With this policy a right-click on the mode button emits customContextMenuRequested with a
    // point in the button's own coordinates, which mapToGlobal turns into the screen position
    // popup needs.
    BtnMode->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(BtnMode, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu2->popup(BtnMode->mapToGlobal(p)); });
    // Pressed from the keyboard (Space, Return) or by a screen reader: the menu opens below
    // the button, the pointer being anywhere.
    connect(BtnMode, &TSpeedButton::KeyPress, this,
            [this] { PopupMenu2->popup(BtnMode->mapToGlobal(QPoint(0, BtnMode->height()))); });
    // GroupBox1 was given the same custom policy in CreateControls, so a right-click anywhere on
    // the box offers Insert Total Duration at the pointer.
    connect(GroupBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu3->popup(GroupBox1->mapToGlobal(p)); });
}
