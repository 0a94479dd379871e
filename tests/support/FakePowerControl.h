#pragma once
// Records power-off requests; never touches the machine.
#include "platform/PowerControl.h"

class FakePowerControl : public PowerControl {
public:
    bool allowed = true;
    bool accept = true;
    int canCalls = 0;
    int powerOffCalls = 0;

    bool canPowerOff() override {
        ++canCalls;
        return allowed;
    }
    bool powerOff() override {
        ++powerOffCalls;
        return accept;
    }
};
