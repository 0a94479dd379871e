// The window's keys: every shortcut of PopupMenu1 works whichever control has the focus and
// takes the key before that control sees it; X alone presses the Exit button while the focus
// is on a control that takes no typed characters.
#include "main_window/Unit1.h"
#include "widgets/TTrackBar.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>

namespace {

void collect(const QMenu* menu, QList<QAction*>& actions) {
    for (QAction* action : menu->actions()) {
        if (action->menu() != nullptr) {
            collect(action->menu(), actions);
        } else if (!action->shortcut().isEmpty()) {
            actions.append(action);
        }
    }
}

} // namespace

QAction* TForm1::ShortcutActionFor(int key, Qt::KeyboardModifiers modifiers) const {
    // Keypad and auto-repeat flags do not change which command a key is.
    modifiers &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const QKeyCombination pressed(modifiers, Qt::Key(key));
    QList<QAction*> actions;
    collect(PopupMenu1, actions);
    for (QAction* action : actions) {
        if (action->isEnabled() && action->shortcut()[0] == pressed) {
            return action;
        }
    }
    return nullptr;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) {
        return QWidget::eventFilter(watched, event);
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != this) {
        return QWidget::eventFilter(watched, event);
    }
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    QAction* action = ShortcutActionFor(keyEvent->key(), keyEvent->modifiers());
    const bool plainX = keyEvent->key() == Qt::Key_X &&
                        (keyEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool xPressesExit = plainX && (widget == BitBtn1 || widget == BitBtn2 ||
                                         widget == static_cast<QWidget*>(TrackBar2));
    if (action == nullptr && !xPressesExit) {
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // Claim the key so that no shortcut of the focused control runs; the key press that
        // follows is handled below.
        event->accept();
        return true;
    }
    if (action != nullptr) {
        action->trigger();
    } else {
        BitBtn2->click();
    }
    return true;
}
