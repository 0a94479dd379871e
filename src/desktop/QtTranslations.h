#pragma once
// Qt's own texts in the desktop's language: the labels and buttons of the file dialogs and
// the buttons of the message boxes ("Look in", "Open", "Cancel"), from the translations Qt
// ships (Debian's qt6-translations-l10n). The program's own texts are not translated.
#include <QLocale>

class QCoreApplication;

// Installs Qt's translation for `locale` (by default the user's, from LANGUAGE, LC_ALL,
// LC_MESSAGES and LANG) into `app`, which then owns it. False when Qt has none for that
// language (or the translations are not installed); Qt's texts then stay English.
bool LoadQtTranslations(QCoreApplication& app, const QLocale& locale = QLocale::system());
