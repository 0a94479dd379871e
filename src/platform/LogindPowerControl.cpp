#include "platform/LogindPowerControl.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QLoggingCategory>
#include <optional>

namespace {

Q_LOGGING_CATEGORY(lcPower, "tovix.power")

QDBusMessage managerCall(const QString& method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                          QStringLiteral("/org/freedesktop/login1"),
                                          QStringLiteral("org.freedesktop.login1.Manager"), method);
}

// The system bus, or nullopt (with a note in the debug log) when it cannot be reached.
std::optional<QDBusConnection> systemBus() {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        qCDebug(lcPower) << "no system bus:" << bus.lastError().message();
        return std::nullopt;
    }
    return bus;
}

} // namespace

bool LogindPowerControl::canPowerOff() {
    const std::optional<QDBusConnection> bus = systemBus();
    if (!bus) {
        return false;
    }
    const QDBusReply<QString> reply = bus->call(managerCall(QStringLiteral("CanPowerOff")));
    if (!reply.isValid()) {
        qCDebug(lcPower) << "CanPowerOff failed:" << reply.error().message();
        return false;
    }
    qCDebug(lcPower) << "CanPowerOff:" << reply.value();
    return reply.value() == QLatin1String("yes");
}

bool LogindPowerControl::powerOff() {
    const std::optional<QDBusConnection> bus = systemBus();
    if (!bus) {
        return false;
    }
    QDBusMessage call = managerCall(QStringLiteral("PowerOff"));
    call << false; // interactive: never ask the user for a password
    const QDBusReply<void> reply = bus->call(call);
    if (!reply.isValid()) {
        qCDebug(lcPower) << "PowerOff refused:" << reply.error().name() << reply.error().message();
        return false;
    }
    return true;
}
