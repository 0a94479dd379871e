// GoogleTest entry for tests that need the application object (widgets, timers, event
// loops). It is the program's own Application, so errors escaping handlers reach the error
// box exactly as in the real program.
#include "framework/Application.h"

#include <QFile>

#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // A window whose executable folder cannot be written keeps its files in the per-user
    // configuration folder, and the pictures of tagged tracks go to the cache folder: in a
    // test those are temporary ones.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    Application app(argc, argv);
    Application::setApplicationName(QStringLiteral("Tovix v1.01"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
