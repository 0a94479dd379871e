/*
 * The dialogs and parent from SetErrorBoxDialogs live in file-scope globals; until they are set
 * nothing is shown, and a deleted parent becomes null through QPointer.
 */
#include "framework/ErrorBox.h"

#include "platform/Dialogs.h"

#include <QPointer>
#include <QWidget>

namespace {
Dialogs* g_dialogs = nullptr;
QPointer<QWidget> g_parent;
} // namespace

QString ErrorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.')) {
        return message + QLatin1Char('.');
    }
    return message;
}

void SetErrorBoxDialogs(Dialogs* dialogs, QWidget* parent) {
    g_dialogs = dialogs;
    g_parent = parent;
}

void ShowApplicationError(const QString& message) {
    if (g_dialogs != nullptr) {
        g_dialogs->showError(g_parent.data(), ErrorBoxText(message));
    }
}
