#pragma once
// Which of the program's windows bear on the main window's activation handler. The handler
// runs when the main window becomes the focused window at its first showing, and when the
// focus comes back to it from another of the program's own top-level windows that takes
// activation and is not modal (the about window). Menus and sub-menus, completer lists,
// tooltips, balloon notices and drag images take no activation of their own: the focus they
// hold for a moment is the main window's, and closing them runs nothing. Modal dialogs and
// message boxes take it, and returning from them runs nothing either.
class QWindow;

enum class FocusWindowKind {
    Transient, // a pop-up, tooltip, notice or drag image: leaves the last kind as it was
    Modal,     // a modal dialog or message box: returning from it does not run the handler
    OwnWindow, // a non-modal top-level window: returning from it runs the handler
};

// The kind of a window of this program that became the focused window (not the main window).
FocusWindowKind ClassifyFocusWindow(const QWindow& window);

// Tracks the focused window and tells when the main window's activation handler runs.
class ActivationTracker {
public:
    // The focus moved to `window` (nullptr: to no window of the program). `isMain` says
    // whether it is the main window. True when the activation handler is to run now.
    bool FocusMovedTo(const QWindow* window, bool isMain);
    // The program lost the activation to another program: coming back runs nothing.
    void ProgramDeactivated();
    // The main window was shown a while ago and the focus has come to none of the program's
    // windows (a window manager that keeps it where it was). True, once, when the handler is
    // to run now as at the first showing; the focus coming later counts as coming back from
    // another program.
    bool ShownWithoutFocus();

private:
    enum class Last { None, Main, OwnWindow, Modal, OtherProgram };
    Last last_ = Last::None;
    bool firstShowingDone_ = false; // the handler has run for the first showing
};
