/*
 * The real Clock, built on POSIX clocks, Qt sleeps and a Mersenne Twister that keeps its seed of 0
 * until randomize() is called.
 */
#include "platform/SystemClock.h"

#include <QThread>
#include <time.h>

std::int64_t SystemClock::monotonicUs() const {
    // CLOCK_BOOTTIME keeps counting while the machine sleeps and never follows the wall clock.
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    // Seconds and nanoseconds are folded into microseconds, so 2 s and 1,500,000 ns give
    // 2,001,500.
    return std::int64_t(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

void SystemClock::sleepMs(int ms) {
    if (ms > 0) {
        QThread::msleep(static_cast<unsigned long>(ms));
    }
}

void SystemClock::randomize() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    generator_.seed(
        static_cast<std::mt19937::result_type>(ts.tv_sec * 1000 + ts.tv_nsec / 1000000));
}

int SystemClock::random(int n) {
    // A non-positive n gives 0 rather than an invalid distribution range.
    if (n <= 0) {
        return 0;
    }
    std::uniform_int_distribution<int> pick(0, n - 1);
    return pick(generator_);
}
