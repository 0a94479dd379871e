#pragma once
// Shows a window and makes it the active one, as a user's click on it would; false when the
// platform has not activated it within QTest's usual wait.
#include <QTest>
#include <QWidget>

[[nodiscard]] inline bool ShowAndActivate(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}
