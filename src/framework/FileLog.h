#pragma once
// The debug log category of the program's own files: why a settings, session or playlist file
// could not be written or read. The user sees only the window's usual message (or nothing).
// Off by default; QT_LOGGING_RULES="tovix.files.debug=true" shows it.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcFiles)
