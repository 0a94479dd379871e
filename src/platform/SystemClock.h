#pragma once
// The real clock: a monotonic boot-time clock, the local wall clock, QThread sleeps and a
// Mersenne Twister seeded from the clock.
#include "platform/Clock.h"

#include <random>

class SystemClock : public Clock {
public:
    std::int64_t monotonicUs() const override;
    QDateTime now() const override;
    void sleepMs(int ms) override;
    void randomize() override;
    int random(int n) override;

private:
    std::mt19937 generator_{0};
};
