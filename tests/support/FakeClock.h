#pragma once
// A clock the test moves by hand. Sleeping advances it; random picks come from a queue
// (then 0).
#include "platform/Clock.h"

#include <QQueue>

class FakeClock : public Clock {
public:
    std::int64_t monotonic = 1'000'000'000; // microseconds
    QDateTime local = QDateTime(QDate(2026, 12, 17), QTime(12, 0));
    QQueue<int> picks;
    int randomizeCalls = 0;
    QList<int> sleeps;

    void advance(std::int64_t ms) {
        monotonic += ms * 1000;
        local = local.addMSecs(ms);
    }

    std::int64_t monotonicUs() const override { return monotonic; }
    QDateTime now() const override { return local; }
    void sleepMs(int ms) override;
    void randomize() override { ++randomizeCalls; }
    int random(int n) override;
};
