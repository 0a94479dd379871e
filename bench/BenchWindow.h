#pragma once
// The main window as the benchmarks drive it: the real dialogs and clock, a media device of
// type Media, and an executable path in a temporary folder, so that its settings and session
// files go there and nowhere else. The window goes before the device.
#include "main_window/Unit1.h"
#include "platform/QtDialogs.h"
#include "platform/SystemClock.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

template <class Media> struct BenchWindow {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/tovix-bench-XXXXXX")};
    Media media;
    QtDialogs dialogs;
    SystemClock clock;
    Platform platform;
    std::unique_ptr<TForm1> form;

    BenchWindow() {
        platform.media = &media;
        platform.dialogs = &dialogs;
        platform.clock = &clock;
        platform.executablePath = dir.filePath(QStringLiteral("tovix"));
        form = std::make_unique<TForm1>(platform);
    }
};
