#pragma once
// Ends the desktop session and powers the machine off.
#include <functional>

class PowerControl {
public:
    virtual ~PowerControl() = default;
    // Asks the system to power off now, without asking the running programs. Returns at once,
    // whatever the system does: `done` (when given) runs later on the calling thread's event
    // loop, never inside this call, with true when the request was accepted and false when it
    // was refused or no answer came. It does not run once this object is gone.
    virtual void requestPowerOff(std::function<void(bool accepted)> done) = 0;
};
