// GoogleTest entry for tests that need the application object (widgets, timers, event
// loops). It is the program's own Application, so errors escaping handlers reach the error
// box exactly as in the real program.
#include "framework/Application.h"

#include <QFile>

#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // A window whose executable folder cannot be written keeps its files in the per-user
    // configuration folder: in a test that is a temporary one.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    Application app(argc, argv);
    Application::setApplicationName(QStringLiteral("Tovix v1.01"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
