/*
 * Sleeps are recorded and advance the clock; random folds queued picks into range.
 */
#include "support/FakeClock.h"

void FakeClock::sleepMs(int ms) {
    sleeps.append(ms);
    advance(ms);
}

int FakeClock::random(int n) {
    if (n <= 0) {
        return 0;
    }
    const int pick = picks.isEmpty() ? 0 : picks.dequeue();
    return ((pick % n) + n) % n;
}
