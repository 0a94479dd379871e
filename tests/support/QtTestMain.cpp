// GoogleTest entry for tests that need a QApplication (widgets, timers, event loops).
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tovix v1.01"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
