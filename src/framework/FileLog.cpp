/*
 * Defines tovix.files; only warnings and worse are enabled unless logging rules say otherwise.
 */
#include "framework/FileLog.h"

Q_LOGGING_CATEGORY(lcFiles, "tovix.files", QtWarningMsg)
