#pragma once
// What the desktop services (the MPRIS2 player, the hand-over of a second start) may read of
// the main window and ask of it. Every command is one the window's own menu item, key or
// seek bar runs, so a media key does exactly what the key press in the window does. The
// window implements it (main_window/WindowPlayer.h); nothing in src/desktop knows the window
// itself. GUI thread only. Commands may pump or show a message box.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <functional>

class PlayerWindow : public QObject {
    Q_OBJECT
public:
    enum class Status { Stopped, Playing, Paused };
    // The play mode: Normal, Loop (the list again from the top) or Random.
    enum class Order { Normal, Loop, Random };
    // The track last started, while it is still the device's.
    struct Track {
        int row = -1;        // its row; -1 when no track was started or none is open
        QByteArray path;     // the file, as the file system's bytes
        QByteArray caption;  // the row's caption (the file name) as the window shows it
        qint64 lengthUs = 0; // 0 when not known
        bool operator==(const Track&) const = default;
    };
    static constexpr int kVolumeSteps = 20; // the volume slider's steps above 0

    using QObject::QObject;

    // ---- State, read afresh on every call; cheap enough for every tick -------------------
    virtual Status status() const = 0;
    virtual Order order() const = 0;
    virtual Track track() const = 0;
    // The position of a playing or paused track in microseconds; 0 otherwise (after Stop).
    virtual qint64 positionUs() const = 0;
    // The volume heard, 0..1: the slider's step / kVolumeSteps, or the exact value the
    // desktop's mixer set.
    virtual double volume() const = 0;
    // The window is closing or the program ending: it takes no more files.
    virtual bool ending() const = 0;

    // ---- Commands ---------------------------------------------------------------------------
    // The Play, Pause, Stop, Next and Prev menu items. Pause pauses a playing track and resumes
    // a paused one.
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void next() = 0;
    virtual void previous() = 0;
    // Moves a playing or paused track to `positionUs` (held to the track) as a release of the
    // seek bar at that place does. Nothing when no track plays or pauses; true when it moved.
    virtual bool seekToUs(qint64 positionUs) = 0;
    // Adds `paths` to the list as start-up arguments are added, and plays the first row they
    // gave (the first row of the list when a playlist file among them replaced it). Nothing
    // plays when none of them gave a row (each refusal is told as the window tells it).
    virtual void openPaths(const QList<QByteArray>& paths) = 0;
    virtual void setOrder(Order order) = 0;
    // Moves the volume slider to `step` (held to 0..kVolumeSteps), which runs its handler.
    virtual void setVolumeStep(int step) = 0;
    // Brings the window to the front; quit() closes it as the Exit command does.
    virtual void raise() = 0;
    virtual void quit() = 0;

    // Runs `command` on the next turn of the event loop, its errors going to the error box as
    // from any handler. Every command from outside (the session bus, a later copy's files)
    // goes through here, one after another in the order they came: one that shows a message
    // box ends before the next starts, as the window's own commands wait behind a modal box.
    void runSoon(std::function<void()> command);

Q_SIGNALS:
    // Something the state above is made of may have changed (a tick of the playback timer,
    // the volume slider, the desktop's mixer); compare and see.
    void changed();
    // The position jumped: a seek from the window (seek bar, FF, Rew) or from seekToUs().
    void seeked();

private:
    void runWaiting();

    QList<std::function<void()>> waiting_; // not yet run, oldest first
    bool running_ = false;                 // runWaiting() is running them
};
