/*
 * Decides when the main window's activation handler runs, from the focus changes the program sees.
 * ClassifyFocusWindow sorts a focused window by its type, focus flags and modality.
 * ActivationTracker keeps the kind of the last focused window and whether the first showing has
 * been handled. FocusMovedTo says yes at the main window's first focus, or when focus returns to
 * it from a non-modal own window.
 */
#include "main_window/ActivationRule.h"

#include <QDialog>
#include <QWidget>
#include <QWindow>

FocusWindowKind ClassifyFocusWindow(const QWindow& window) {
    switch (window.type()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Tool:
        break;
    default:
        // Popup (menus, completers, combo lists), ToolTip (tooltips, notices, drag images),
        // splash screens, sub-windows and foreign windows.
        return FocusWindowKind::Transient;
    }
    // The native window maps back to its widget; windows without one skip the widget checks.
    const QWidget* widget = QWidget::find(window.winId());
    if (window.flags().testFlag(Qt::WindowDoesNotAcceptFocus) ||
        (widget != nullptr && widget->testAttribute(Qt::WA_ShowWithoutActivating))) {
        return FocusWindowKind::Transient;
    }
    // A QDialog counts as modal here even when it is shown non-modally.
    if (window.modality() != Qt::NonModal ||
        (widget != nullptr && qobject_cast<const QDialog*>(widget) != nullptr)) {
        return FocusWindowKind::Modal;
    }
    return FocusWindowKind::OwnWindow;
}

bool ActivationTracker::FocusMovedTo(const QWindow* window, bool isMain) {
    if (window == nullptr) {
        return false;
    }
    if (!isMain) {
        switch (ClassifyFocusWindow(*window)) {
        case FocusWindowKind::Transient:
            break;
        case FocusWindowKind::Modal:
            last_ = Last::Modal;
            break;
        case FocusWindowKind::OwnWindow:
            last_ = Last::OwnWindow;
            break;
        }
        return false;
    }
    // Example: the about window sets OwnWindow, so focus back to the main window runs the handler;
    // a modal box in between sets Modal instead, and it does not run.
    const Last before = last_;
    last_ = Last::Main;
    const bool first = !firstShowingDone_;
    firstShowingDone_ = true;
    return first || before == Last::OwnWindow;
}

bool ActivationTracker::ShownWithoutFocus() {
    if (firstShowingDone_ || last_ == Last::Modal || last_ == Last::OwnWindow) {
        return false; // a window of the program has the focus: the handler waits for it
    }
    // Afterwards, focus reaching the main window finds the first showing done and the last kind
    // not OwnWindow, so it runs nothing.
    firstShowingDone_ = true;
    last_ = Last::OtherProgram;
    return true;
}

void ActivationTracker::ProgramDeactivated() {
    last_ = Last::OtherProgram;
}
