#pragma once
// A Platform made of fakes, with the executable "living" in a temporary folder, so that the
// settings and session files of the window under test are written there and nowhere else.
#include "platform/Platform.h"
#include "support/FakeClock.h"
#include "support/FakeDialogs.h"
#include "support/FakeLauncher.h"
#include "support/FakeMediaDevice.h"
#include "support/FakePowerControl.h"

#include <QTemporaryDir>

struct TestPlatform {
    TestPlatform();

    QTemporaryDir dir;
    FakeMediaDevice media;
    FakeDialogs dialogs;
    FakeLauncher launcher;
    FakePowerControl power;
    FakeClock clock;
    Platform platform;

    // A path inside the temporary folder.
    QString path(const QString& name) const { return dir.filePath(name); }
};
