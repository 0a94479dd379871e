#pragma once
// Records power-off requests; never touches the machine. A request stays unanswered until the
// test answers it (answer()), as a real system answers later.
#include "platform/PowerControl.h"

#include <utility>

class FakePowerControl : public PowerControl {
public:
    int powerOffCalls = 0;
    std::function<void(bool accepted)> pending; // the last request's `done`

    void requestPowerOff(std::function<void(bool accepted)> done) override {
        ++powerOffCalls;
        pending = std::move(done);
    }
    // Answers the last request.
    void answer(bool accepted) {
        if (auto done = std::exchange(pending, {})) {
            done(accepted);
        }
    }
};
