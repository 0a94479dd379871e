#pragma once
// For the start-up benchmark only: when TOVIX_STARTUP_PROBE holds the CLOCK_MONOTONIC time
// (in nanoseconds) at which the process was launched, the program prints the milliseconds
// from then to the first paint of `window`, then, one second later, its resident memory in
// kilobytes, and quits without running any close handler.
class QWidget;

void InstallStartupProbe(QWidget* window);
