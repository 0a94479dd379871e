#pragma once
// The operating-system services the main window uses, in one place. main.cpp fills it with
// the real implementations; tests fill it with fakes (tests/support/). Non-owning.
#include <QString>

class MediaDevice;
class Dialogs;
class Launcher;
class PowerControl;
class Clock;

struct Platform {
    MediaDevice* media = nullptr;
    Dialogs* dialogs = nullptr;
    Launcher* launcher = nullptr;
    PowerControl* power = nullptr;
    Clock* clock = nullptr;
    // Full path of the program's own executable; its folder holds the settings and session.
    QString executablePath;
};
