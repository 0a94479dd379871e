#pragma once
// Ends the desktop session and powers the machine off.

class PowerControl {
public:
    virtual ~PowerControl() = default;
    // True when the system says this user may power off without being asked.
    virtual bool canPowerOff() = 0;
    // Asks the system to power off now, without asking the running programs. Blocks until the
    // system answered; true only when the request was accepted.
    virtual bool powerOff() = 0;
};
