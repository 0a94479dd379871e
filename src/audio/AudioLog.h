#pragma once
// The engine's debug log category: which output is in use, fallbacks, decoder complaints.
// Off by default; QT_LOGGING_RULES="tovix.audio.debug=true" shows it.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcAudio)
