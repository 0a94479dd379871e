/*
 * The constructor starts dbus-daemon on a socket in dir_ and takes the first line it prints as the
 * address. connect records each name, so the destructor can drop those connections before stopping
 * the daemon.
 */
#include "support/PrivateSessionBus.h"

PrivateSessionBus::PrivateSessionBus() {
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--nopidfile"), QStringLiteral("--print-address"),
                   QStringLiteral("--address=unix:dir=") + dir_.path()});
    if (!daemon_.waitForStarted(10'000)) {
        return;
    }
    // Ten seconds without output ends the wait early.
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(10'000)) {
    }
    address_ = QString::fromLocal8Bit(daemon_.readLine()).trimmed();
}

PrivateSessionBus::~PrivateSessionBus() {
    for (const QString& name : connections_) {
        QDBusConnection::disconnectFromBus(name);
    }
    daemon_.terminate();
    // A daemon still running ten seconds after terminate is killed.
    if (!daemon_.waitForFinished(10'000)) {
        daemon_.kill();
        daemon_.waitForFinished(10'000);
    }
}

QDBusConnection PrivateSessionBus::connect(const QString& name) const {
    const_cast<QStringList&>(connections_).append(name);
    return QDBusConnection::connectToBus(address_, name);
}
