#pragma once
// The dialogs seam over Qt's own (non-native) dialogs, so they look and behave the same on
// every desktop. Every box carries the application title, opens centred on the main window
// (on the screen before that shows) and is wide enough for its title. File dialogs open
// large enough to show names, sizes and types whole, and keep their size for the run.
#include "platform/Dialogs.h"

#include <QRect>
#include <QSize>

class QFileDialog;
class QFontMetrics;

class QtDialogs : public Dialogs {
public:
    void showMessage(QWidget* parent, const QString& text) override;
    Answer confirmOkCancel(QWidget* parent, const QString& text) override;
    void showError(QWidget* parent, const QString& text) override;
    QStringList openFiles(QWidget* parent, FileDialogRequest& request) override;
    QString openFile(QWidget* parent, FileDialogRequest& request) override;
    QString saveFile(QWidget* parent, FileDialogRequest& request) override;
    QString chooseDirectory(QWidget* parent, const QString& caption,
                            const QString& startDirectory) override;
    std::optional<QColor> chooseColour(QWidget* parent, const QColor& initial) override;

private:
    // Runs a file or folder dialog at the size the last one was left at (for the run).
    int runFileDialog(QFileDialog& dialog);
    QSize fileDialogSize_; // invalid before the first file dialog
};

// The narrowest a message box may be for the window manager to show `title` whole.
int MessageBoxWidthForTitle(const QString& title);
// The size of the first file dialog of a run on a screen whose free area is `available`.
QSize FileDialogStartSize(const QRect& available);
// `text` with every line that `metrics` draws wider than `width` broken into lines that fit:
// after the last '/' or blank that keeps a piece within the width, or anywhere when there is
// none (a long path in a message box shows whole instead of cut off). Lines end at "\n" or
// "\r\n"; the result's line breaks are "\n".
QString WrapLongLines(const QString& text, const QFontMetrics& metrics, int width);

// "Media Files|*.mp3;*.wav|Any|*.*" as Qt name filters: "Media Files (*.mp3 *.wav)", "Any (*)";
// a description that shows its patterns already keeps them once: "mp3 (*.mp3)".
QStringList QtNameFilters(const QString& filter);
