#pragma once
// Dialogs that answer from a queue the test fills, and record what was shown.
#include "platform/Dialogs.h"

#include <QList>
#include <QQueue>
#include <functional>

class FakeDialogs : public Dialogs {
public:
    struct Shown {
        enum class Kind {
            Message,
            Confirm,
            Error,
            OpenFiles,
            OpenFile,
            SaveFile,
            Directory,
            ColourDialog
        };
        Kind kind;
        QString text; // message text, or the dialog's title/caption
        FileDialogRequest request;
    };

    // Answers, taken in order; an empty queue answers Cancel / nothing.
    QQueue<Answer> answers;
    QQueue<QStringList> files;   // for openFiles, openFile, saveFile (first entry)
    QQueue<QString> directories; // for chooseDirectory
    QQueue<std::optional<QColor>> colours;
    // The filter entry the user ends on in openFiles, taken in order (none: the one it opened
    // with).
    QQueue<int> filterIndexes;
    // What chooseColour and chooseDirectory were opened with, in order.
    QList<QColor> colourStarts;
    QStringList directoryStarts;
    // Runs inside every dialog, as the real modal dialogs pump window messages.
    std::function<void()> whileOpen;

    QList<Shown> shown;
    QStringList messages() const; // texts of the message, confirm and error boxes in order
    QStringList errors() const;   // texts of the error boxes only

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
    void opened();
};
