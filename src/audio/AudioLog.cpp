/*
 * Defines the audio debug log category that the header declares.
 */
#include "audio/AudioLog.h"

// With QtWarningMsg, debug and info messages stay off unless logging rules turn them on.
Q_LOGGING_CATEGORY(lcAudio, "tovix.audio", QtWarningMsg)
