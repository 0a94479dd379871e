#pragma once
// Power control through systemd-logind (org.freedesktop.login1.Manager) on the system bus.
// polkit decides whether this user may power the machine off; the call never asks for a
// password (not interactive). The request is sent without waiting: a logind that is slow or
// never answers holds up nothing, and its answer (or the D-Bus call timeout) arrives later on
// the event loop of the thread that asked.
//
// The system bus is the one QDBusConnection::systemBus() reaches, so a test can point it at
// a private bus with DBUS_SYSTEM_BUS_ADDRESS before the first use.
#include "platform/PowerControl.h"

#include <QObject>

class LogindPowerControl : public QObject, public PowerControl {
    Q_OBJECT
public:
    // Calls PowerOff(false): powers off without asking the running programs or the user.
    // `done` hears true only when logind replied without an error (the request was accepted).
    void requestPowerOff(std::function<void(bool accepted)> done) override;
};
