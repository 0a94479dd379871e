/*
 * Each dialog appends a Shown record, runs the test's whileOpen hook through opened(), and only
 * then takes its answer from the matching queue, where an empty queue gives Cancel, an empty text
 * or no colour. messages() and errors() filter that record by kind.
 */
#include "support/FakeDialogs.h"

QStringList FakeDialogs::messages() const {
    QStringList texts;
    for (const Shown& s : shown) {
        if (s.kind == Shown::Kind::Message || s.kind == Shown::Kind::Confirm ||
            s.kind == Shown::Kind::Error) {
            texts.append(s.text);
        }
    }
    return texts;
}

QStringList FakeDialogs::errors() const {
    QStringList texts;
    for (const Shown& s : shown) {
        if (s.kind == Shown::Kind::Error) {
            texts.append(s.text);
        }
    }
    return texts;
}

// Called after the record is appended, so the hook already sees this dialog in shown; with no hook
// set nothing runs.
void FakeDialogs::opened() {
    if (whileOpen) {
        whileOpen();
    }
}

void FakeDialogs::showMessage(QWidget*, const QString& text) {
    shown.append({Shown::Kind::Message, text, {}});
    opened();
}

Dialogs::Answer FakeDialogs::confirmOkCancel(QWidget*, const QString& text) {
    shown.append({Shown::Kind::Confirm, text, {}});
    opened();
    // The answer is taken after the hook ran, so a hook that fills answers decides this very
    // dialog.
    return answers.isEmpty() ? Answer::Cancel : answers.dequeue();
}

void FakeDialogs::showError(QWidget*, const QString& text) {
    shown.append({Shown::Kind::Error, text, {}});
    opened();
}

QStringList FakeDialogs::openFiles(QWidget*, FileDialogRequest& request) {
    shown.append({Shown::Kind::OpenFiles, request.title, request});
    opened();
    // An empty filterIndexes leaves request.filterIndex as the caller set it; the copy stored in
    // shown keeps the value from before this change.
    if (!filterIndexes.isEmpty()) {
        request.filterIndex = filterIndexes.dequeue();
    }
    return files.isEmpty() ? QStringList() : files.dequeue();
}

QString FakeDialogs::openFile(QWidget*, FileDialogRequest& request) {
    shown.append({Shown::Kind::OpenFile, request.title, request});
    opened();
    const QStringList answer = files.isEmpty() ? QStringList() : files.dequeue();
    // Only the first entry of the queued list counts; an empty list or an empty queue gives an
    // empty string.
    return answer.value(0);
}

QString FakeDialogs::saveFile(QWidget*, FileDialogRequest& request) {
    shown.append({Shown::Kind::SaveFile, request.title, request});
    opened();
    const QStringList answer = files.isEmpty() ? QStringList() : files.dequeue();
    return answer.value(0);
}

QString FakeDialogs::chooseDirectory(QWidget*, const QString& caption,
                                     const QString& startDirectory) {
    // The caption is recorded as the text, while the start folder goes to directoryStarts, not
    // into the record.
    shown.append({Shown::Kind::Directory, caption, {}});
    directoryStarts.append(startDirectory);
    opened();
    return directories.isEmpty() ? QString() : directories.dequeue();
}

std::optional<QColor> FakeDialogs::chooseColour(QWidget*, const QColor& initial) {
    shown.append({Shown::Kind::ColourDialog, {}, {}});
    colourStarts.append(initial);
    opened();
    return colours.isEmpty() ? std::nullopt : colours.dequeue();
}
