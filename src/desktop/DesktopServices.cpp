#include "desktop/DesktopServices.h"

#include "desktop/MprisService.h"
#include "desktop/PlayerWindow.h"

#include <QDBusConnection>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

// Waits for the window's first paint, then starts the services on the next turn of the
// event loop and goes away.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget& window, PlayerWindow& player)
        : QObject(&player), window_(window), player_(player) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            window_.removeEventFilter(this);
            QTimer::singleShot(0, &player_, [player = &player_] {
                auto* mpris = new MprisService(*player, QDBusConnection::sessionBus());
                if (!mpris->start()) {
                    delete mpris;
                }
            });
            deleteLater();
        }
        return false;
    }

private:
    QWidget& window_;
    PlayerWindow& player_;
};

} // namespace

void StartDesktopServicesWhenShown(QWidget& window, PlayerWindow& player) {
    new AfterFirstPaint(window, player);
}
