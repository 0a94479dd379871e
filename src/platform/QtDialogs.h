#pragma once
// The dialogs seam over Qt's own (non-native) dialogs, so they look and behave the same on
// every desktop. Every box carries the application title.
#include "platform/Dialogs.h"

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
};

// "Media Files|*.mp3;*.wav|Any|*.*" as Qt name filters: "Media Files (*.mp3 *.wav)", "Any (*)".
QStringList QtNameFilters(const QString& filter);
