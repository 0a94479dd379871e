#pragma once
// The application's error box: an error that escapes any handler is shown with its text
// (a full stop added when the text ends in a character above '.'), under the application
// title, with the error icon and an OK button. The handler ends; the program goes on.
#include <QString>
#include <exception>

#include "framework/Exception.h"

class Dialogs;
class QWidget;

// The text the error box shows for an error message.
QString ErrorBoxText(const QString& message);

// Where the error box appears; set once by the main window (tests set their fake).
void SetErrorBoxDialogs(Dialogs* dialogs, QWidget* parent);
// Shows the error box for `message` (ErrorBoxText is applied here).
void ShowApplicationError(const QString& message);

// Runs one handler; an error escaping it goes to the error box.
template <class F> void RunHandler(F&& handler) {
    try {
        handler();
    } catch (const Exception& error) {
        ShowApplicationError(error.message());
    } catch (const std::exception& error) {
        ShowApplicationError(QString::fromUtf8(error.what()));
    }
}
