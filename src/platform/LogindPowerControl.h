#pragma once
// Power control through systemd-logind (org.freedesktop.login1.Manager) on the system bus.
// polkit decides whether this user may power the machine off; the calls never ask for a
// password (not interactive). Each call blocks the calling thread until logind answers
// (at most the D-Bus call timeout) and does not process window messages meanwhile.
//
// The system bus is the one QDBusConnection::systemBus() reaches, so a test can point it at
// a private bus with DBUS_SYSTEM_BUS_ADDRESS before the first use.
#include "platform/PowerControl.h"

class LogindPowerControl : public PowerControl {
public:
    // True when logind's CanPowerOff answers "yes": polkit allows it without asking.
    // "challenge" (a password would be needed), "no", "na" and any failure give false.
    bool canPowerOff() override;
    // Calls PowerOff(false): powers off without asking the running programs or the user.
    // True only when logind replied without an error (the request was accepted).
    bool powerOff() override;
};
