#pragma once
// Time, sleeping and chance, behind one seam so that tests can drive them.
#include <QDateTime>
#include <cstdint>

class Clock {
public:
    virtual ~Clock() = default;
    // Microseconds on a clock that never jumps with the local time (it keeps counting while
    // the machine sleeps).
    virtual std::int64_t monotonicUs() const = 0;
    // The local wall-clock time, to the millisecond.
    virtual QDateTime now() const = 0;
    // Blocks the calling thread for `ms` milliseconds.
    virtual void sleepMs(int ms) = 0;
    // Seeds the random generator from the clock.
    virtual void randomize() = 0;
    // A uniform pick from 0..n-1; 0 when n <= 0.
    virtual int random(int n) = 0;
};
