#pragma once
// The engine's connection to the sound server: one threaded main loop and one context. Made
// when the first track starts to play, kept for the next tracks, and made again at the next
// track once the server went away (the engine asks alive()).
//
// Threads: libpulse runs its own main-loop thread; every call into libpulse, from any of our
// threads, holds the main-loop lock (lock()/unlock(), or Locked). Callbacks run on the main
// loop thread with the lock held and only note state and signal(). Lock order: the playback
// session's mutex, then this lock; never the other way round.
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

struct pa_context;
struct pa_operation;
struct pa_threaded_mainloop;

namespace audio {

class PulseConnection {
public:
    // Connects to the server the environment names (PULSE_SERVER, else the user's session);
    // never starts one. Blocks up to `timeoutMs`. Null when no server answers.
    static std::shared_ptr<PulseConnection> connect(int timeoutMs = 2000);
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // Any thread, lock not held. True while the context is connected and ready.
    bool alive();

    void lock();
    void unlock();
    // Wakes every waitUntil(). Lock held (callbacks hold it already).
    void signal();

    pa_context* context() const { return context_; }

    // The one way we wait for the server. Lock held (once, not nested), never on the main-loop
    // thread. Waits until `done()` holds, the context fails or `timeoutMs` passes; returns
    // done(). The time limit is kept on our side, so a wait costs the main-loop thread nothing.
    bool waitUntil(const std::function<bool()>& done, int timeoutMs);
    // Waits for `op` to finish and releases it. Lock held. False when it did not finish in
    // time (it is then cancelled) or `op` is null.
    bool complete(pa_operation* op, int timeoutMs = 2000);

    // Lock held. Runs `changed` (on the main-loop thread, lock held) each time the server says
    // that its sink input `index` (a playback stream of ours) changed: its volume, mute, sink or
    // properties. Until unwatchSinkInput(index).
    void watchSinkInput(std::uint32_t index, std::function<void()> changed);
    void unwatchSinkInput(std::uint32_t index);

    // The one place a libpulse failure turns into text: `what` and pa_strerror of the
    // context's last error, logged to the debug category. Lock held.
    QString failure(const char* what);

private:
    PulseConnection() = default;

    pa_threaded_mainloop* mainloop_ = nullptr;
    pa_context* context_ = nullptr;
    // signal() counts in signals_ and wakes signalled_; taken inside the main-loop lock.
    std::mutex signalMutex_;
    std::condition_variable signalled_;
    std::uint64_t signals_ = 0;
    // Guarded by the main-loop lock: the streams whose changes are watched.
    std::vector<std::pair<std::uint32_t, std::function<void()>>> watches_;
};

// Holds the main-loop lock for a scope.
class PulseLocked {
public:
    explicit PulseLocked(PulseConnection& c) : c_(c) { c_.lock(); }
    ~PulseLocked() { c_.unlock(); }
    PulseLocked(const PulseLocked&) = delete;
    PulseLocked& operator=(const PulseLocked&) = delete;

private:
    PulseConnection& c_;
};

} // namespace audio
