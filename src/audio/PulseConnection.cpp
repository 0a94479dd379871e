/*
 * Connects to the sound server through a libpulse threaded main loop and one context, and gives
 * the audio code one way to wait on that server. connect builds the loop and context, starts the
 * loop, then, holding the main-loop lock, connects and waits in waitUntil for the ready state. The
 * state, operation and subscription callbacks run on the loop thread and only call signal() or the
 * watch callbacks. waitUntil pairs signal()'s counter with a condition variable, so a caller
 * holding the lock can let it go, sleep until a callback signals or time runs out, and take it
 * back. complete uses waitUntil to wait on single operations.
 */
#include "audio/PulseConnection.h"

#include "audio/AudioLog.h"

#include <algorithm>
#include <chrono>
#include <pulse/pulseaudio.h>

namespace audio {

namespace {

// Any state outside connecting or ready (unconnected, failed, terminated) counts as gone, which
// ends a waitUntil early.
bool contextGone(pa_context* c) {
    return !PA_CONTEXT_IS_GOOD(pa_context_get_state(c));
}

} // namespace

std::shared_ptr<PulseConnection> PulseConnection::connect(int timeoutMs) {
    // Each early return drops conn, so its destructor frees whatever was made so far.
    std::shared_ptr<PulseConnection> conn(new PulseConnection);
    conn->mainloop_ = pa_threaded_mainloop_new();
    if (!conn->mainloop_)
        return nullptr;
    pa_threaded_mainloop_set_name(conn->mainloop_, "tovix-pulse");

    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Tovix");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "tovix");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, "tovix");
    pa_proplist_sets(props, PA_PROP_APPLICATION_VERSION, "1.01");
    conn->context_ =
        pa_context_new_with_proplist(pa_threaded_mainloop_get_api(conn->mainloop_), "Tovix", props);
    pa_proplist_free(props);
    if (!conn->context_)
        return nullptr;
    // Set before connecting, so every state change wakes the waitUntil below.
    pa_context_set_state_callback(
        conn->context_,
        [](pa_context*, void* self) { static_cast<PulseConnection*>(self)->signal(); }, conn.get());

    if (pa_threaded_mainloop_start(conn->mainloop_) < 0)
        return nullptr;
    // Declared after conn, so on each later return the lock is let go before conn's destructor
    // takes it again.
    PulseLocked locked(*conn);
    // A null server lets libpulse pick the one the environment names; NOAUTOSPAWN keeps it from
    // starting one.
    if (pa_context_connect(conn->context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        conn->failure("no sound server answers");
        return nullptr;
    }
    // Ends at READY, on failure, or after timeoutMs; a refused connection returns before the time
    // runs out.
    const bool ready = conn->waitUntil(
        [c = conn->context_] { return pa_context_get_state(c) == PA_CONTEXT_READY; }, timeoutMs);
    if (!ready) {
        conn->failure("no sound server answers");
        return nullptr;
    }
    qCDebug(lcAudio) << "pulseaudio: connected to" << pa_context_get_server(conn->context_);
    // Changes of our streams made by others (the desktop's mixer) reach watchSinkInput's callers.
    pa_context_set_subscribe_callback(
        conn->context_,
        [](pa_context*, pa_subscription_event_type_t type, std::uint32_t index, void* self) {
            // Only changes to existing sink inputs matter; new and removed streams are ignored.
            if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) != PA_SUBSCRIPTION_EVENT_SINK_INPUT ||
                (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) != PA_SUBSCRIPTION_EVENT_CHANGE)
                return;
            for (const auto& [watched, changed] : static_cast<PulseConnection*>(self)->watches_) {
                if (watched == index)
                    changed();
            }
        },
        conn.get());
    // The subscription is not waited for; if it cannot be sent, the failure is only logged and the
    // connection is still returned.
    if (pa_operation* op =
            pa_context_subscribe(conn->context_, PA_SUBSCRIPTION_MASK_SINK_INPUT, nullptr, nullptr))
        pa_operation_unref(op);
    else
        conn->failure("cannot watch the streams' volume");
    return conn;
}

PulseConnection::~PulseConnection() {
    if (context_) {
        lock();
        // The callbacks are cleared first, so none reaches this object while it is being torn
        // down.
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_set_subscribe_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        unlock();
    }
    if (mainloop_) {
        // The loop is stopped only after the context is gone and the lock is let go.
        pa_threaded_mainloop_stop(mainloop_);
        pa_threaded_mainloop_free(mainloop_);
    }
}

bool PulseConnection::alive() {
    PulseLocked locked(*this);
    return pa_context_get_state(context_) == PA_CONTEXT_READY;
}

void PulseConnection::lock() {
    pa_threaded_mainloop_lock(mainloop_);
}
void PulseConnection::unlock() {
    pa_threaded_mainloop_unlock(mainloop_);
}
// A counter rather than a flag: each waiter compares it with the count it read, so a signal from
// before its wait is not mistaken for a new one.
void PulseConnection::signal() {
    {
        std::lock_guard lock(signalMutex_);
        ++signals_;
    }
    signalled_.notify_all();
}

bool PulseConnection::waitUntil(const std::function<bool()>& done, int timeoutMs) {
    // A negative timeout counts as 0; then wait_until returns at once and the loop breaks after
    // one check.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    while (!done() && !contextGone(context_)) {
        // The count is read while the main-loop lock is still held: no callback runs before the
        // lock is let go, so none of their signals is missed.
        std::unique_lock counted(signalMutex_);
        const std::uint64_t seen = signals_;
        unlock();
        const bool signalled =
            signalled_.wait_until(counted, deadline, [&] { return signals_ != seen; });
        // signalMutex_ is let go before the main-loop lock is taken back; signal() takes them in
        // the other order.
        counted.unlock();
        lock();
        if (!signalled)
            break;
    }
    // done() is checked again with the lock held, so a timeout still reports success if the
    // condition came true meanwhile.
    return done();
}

bool PulseConnection::complete(pa_operation* op, int timeoutMs) {
    if (!op)
        return false;
    pa_operation_set_state_callback(
        op, [](pa_operation*, void* self) { static_cast<PulseConnection*>(self)->signal(); }, this);
    const bool finished =
        waitUntil([op] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING; }, timeoutMs);
    // A cancelled operation's callbacks no longer run; clearing the state callback before unref
    // keeps `this` out of later calls.
    if (!finished)
        pa_operation_cancel(op);
    pa_operation_set_state_callback(op, nullptr, nullptr);
    pa_operation_unref(op);
    return finished;
}

void PulseConnection::watchSinkInput(std::uint32_t index, std::function<void()> changed) {
    // At most one watch per index: a new one replaces the old.
    unwatchSinkInput(index);
    watches_.emplace_back(index, std::move(changed));
}

void PulseConnection::unwatchSinkInput(std::uint32_t index) {
    std::erase_if(watches_, [index](const auto& w) { return w.first == index; });
}

// pa_context_errno is the context's last error, so the text means something only right after a
// libpulse call failed.
QString PulseConnection::failure(const char* what) {
    const QString text = QStringLiteral("%1 (%2)").arg(
        QString::fromUtf8(what), QString::fromUtf8(pa_strerror(pa_context_errno(context_))));
    qCDebug(lcAudio).noquote() << "pulseaudio:" << text;
    return text;
}

} // namespace audio
