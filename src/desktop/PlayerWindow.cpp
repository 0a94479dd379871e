#include "desktop/PlayerWindow.h"

#include "framework/ErrorBox.h"

#include <QTimer>

void PlayerWindow::runSoon(std::function<void()> command) {
    waiting_.append(std::move(command));
    QTimer::singleShot(0, this, &PlayerWindow::runWaiting);
}

void PlayerWindow::runWaiting() {
    // A command that pumps (a message box) lets this run again inside it: what came meanwhile
    // waits for it, and the outer run takes it afterwards.
    if (running_) {
        return;
    }
    running_ = true;
    while (!waiting_.isEmpty()) {
        const std::function<void()> command = waiting_.takeFirst();
        RunHandler(command);
    }
    running_ = false;
}
