/*
 * Measures start-up when an environment variable holds the launch time. An event filter on the
 * window notices its first paint and prints the milliseconds since launch. One second later it
 * prints the resident memory read from /proc/self/status and ends the event loop with code 0.
 * Without the variable, nothing is installed.
 */
#include "framework/StartupProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <time.h>

namespace {

long long monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Seconds and nanoseconds joined into one nanosecond count, on the same clock as the launch
    // time.
    return static_cast<long long>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
}

long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            // A line such as "VmRSS:    51234 kB" gives 51234, the first field after the label;
            // the result is -1 when the file or line is missing.
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* window, long long launchedNs) : QObject(window), launchedNs_(launchedNs) {}

    bool eventFilter(QObject*, QEvent* event) override {
        // Only the first paint counts; seen_ keeps later paints from printing again or scheduling
        // a second exit.
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            std::printf("first-paint-ms %.1f\n", double(monotonicNs() - launchedNs_) / 1e6);
            std::fflush(stdout);
            QTimer::singleShot(1000, qApp, [] {
                std::printf("rss-kb %ld\n", residentKb());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        // Always false, so the paint still reaches the window.
        return false;
    }

private:
    long long launchedNs_;
    bool seen_ = false;
};

} // namespace

void InstallStartupProbe(QWidget* window) {
    const QByteArray launched = qgetenv("TOVIX_STARTUP_PROBE");
    // An unset or empty variable leaves the window unwatched.
    if (launched.isEmpty()) {
        return;
    }
    // The filter is the window's child and goes with it; text that is not a number reads as launch
    // time 0.
    window->installEventFilter(new FirstPaint(window, launched.toLongLong()));
}
