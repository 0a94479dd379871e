/*
 * Sends logind's PowerOff over the system bus without blocking and reports the outcome through the
 * caller's callback on this object's event loop. When no bus is reachable, a zero-delay timer
 * reports false; otherwise a pending-call watcher reports once the reply or the D-Bus timeout
 * arrives.
 */
#include "platform/LogindPowerControl.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>
#include <QTimer>

namespace {

Q_LOGGING_CATEGORY(lcPower, "tovix.power")

} // namespace

void LogindPowerControl::requestPowerOff(std::function<void(bool accepted)> done) {
    const auto answer = [done = std::move(done)](bool accepted) {
        if (done) {
            done(accepted);
        }
    };
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        qCDebug(lcPower) << "no system bus:" << bus.lastError().message();
        // The zero-delay timer keeps `done` from running inside this call, and using this object
        // as the context drops the callback if the object is destroyed first.
        QTimer::singleShot(0, this, [answer] { answer(false); });
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PowerOff"));
    call << false; // interactive: never ask the user for a password
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [answer](QDBusPendingCallWatcher* finished) {
                // The watcher is deleted later, not at once, because it is still emitting this
                // signal.
                finished->deleteLater();
                const QDBusPendingReply<> reply = *finished;
                if (reply.isError()) {
                    qCDebug(lcPower)
                        << "PowerOff refused:" << reply.error().name() << reply.error().message();
                }
                answer(!reply.isError());
            });
}
