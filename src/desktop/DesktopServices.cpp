#include "desktop/DesktopServices.h"

#include "desktop/MprisService.h"
#include "main_window/Unit1.h"

#include <QDBusConnection>
#include <QEvent>
#include <QTimer>

namespace {

// Waits for the window's first paint, then starts the services on the next turn of the
// event loop and goes away.
class AfterFirstPaint : public QObject {
public:
    explicit AfterFirstPaint(TForm1& form) : QObject(&form), form_(form) {
        form.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            form_.removeEventFilter(this);
            QTimer::singleShot(0, &form_, [form = &form_] {
                auto* mpris = new MprisService(*form, QDBusConnection::sessionBus());
                if (!mpris->start()) {
                    delete mpris;
                }
            });
            deleteLater();
        }
        return false;
    }

private:
    TForm1& form_;
};

} // namespace

void StartDesktopServicesWhenShown(TForm1& form) {
    new AfterFirstPaint(form);
}
