#pragma once
// Modal dialogs and message boxes. Every call blocks until the user answers and pumps window
// messages meanwhile (timers and other handlers can run inside it). The real implementation
// uses Qt's non-native dialogs; tests queue answers on a fake.
#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

class Dialogs {
public:
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~Dialogs() = default;

    // A plain message box: `text` under the application title, no icon, one OK button.
    virtual void showMessage(QWidget* parent, const QString& text) = 0;
    // A message dialog with OK and Cancel, no icon, under the application title.
    virtual Answer confirmOkCancel(QWidget* parent, const QString& text) = 0;
    // The application's error box: `text` (already with its full stop) under the application
    // title, with the error icon and an OK button.
    virtual void showError(QWidget* parent, const QString& text) = 0;

    // The media-file dialog: several files. `filter` is a list of "Description|pattern" pairs
    // joined by '|'. `filterIndex` (1-based) selects the starting entry and receives the one
    // in use when the dialog closes. Returns the chosen files in the order the dialog gives,
    // empty when cancelled.
    struct FileDialogRequest {
        QString title;
        QString directory;
        QString filter;
        int filterIndex = 1;
        QString fileName;         // pre-filled file name
        QString defaultExtension; // added when the typed name has none (without the dot)
    };
    virtual QStringList openFiles(QWidget* parent, FileDialogRequest& request) = 0;
    // One existing file; empty when cancelled.
    virtual QString openFile(QWidget* parent, FileDialogRequest& request) = 0;
    // A file to write; asks before overwriting an existing file. Empty when cancelled.
    virtual QString saveFile(QWidget* parent, FileDialogRequest& request) = 0;
    // A folder (only folders can be chosen); empty when cancelled.
    virtual QString chooseDirectory(QWidget* parent, const QString& caption,
                                    const QString& startDirectory) = 0;
    // The colour dialog, starting at `initial`; nullopt when cancelled.
    virtual std::optional<QColor> chooseColour(QWidget* parent, const QColor& initial) = 0;
};
