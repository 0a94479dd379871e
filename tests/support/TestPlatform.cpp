/*
 * Points the Platform at each fake and puts its executable inside the temporary folder.
 */
#include "support/TestPlatform.h"

TestPlatform::TestPlatform() {
    platform.media = &media;
    platform.dialogs = &dialogs;
    platform.launcher = &launcher;
    platform.power = &power;
    platform.clock = &clock;
    platform.executablePath = dir.filePath(QStringLiteral("tovix"));
}
