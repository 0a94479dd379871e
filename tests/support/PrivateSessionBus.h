#pragma once
// A D-Bus daemon of the test's own, on a socket in a temporary folder: never the user's
// session bus. It is stopped (by its process) when the object goes away.
#include <QDBusConnection>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();

    // Empty when the daemon did not start.
    const QString& address() const { return address_; }
    // A new connection of this process to the bus, under `name`.
    QDBusConnection connect(const QString& name) const;

private:
    // A D-Bus address takes no spaces; the default template would bring the application's.
    QTemporaryDir dir_{QDir::tempPath() + QStringLiteral("/tovix-bus-XXXXXX")};
    QProcess daemon_;
    QString address_;
    QStringList connections_;
};
