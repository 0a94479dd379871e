/*
 * Delivers SIGTERM and SIGHUP through a self-pipe: the handler only writes the signal number into
 * a non-blocking pipe, a socket notifier watches the read end, and readPipe emits received on the
 * event loop. Handlers are installed only after writeEnd is set, and the destructor restores
 * SIG_DFL before it clears writeEnd and closes the pipe.
 */
#include "platform/TerminationSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP};

// The pipe's writing end, for the handler; -1 while no object lives.
volatile sig_atomic_t writeEnd = -1;

extern "C" void onSignal(int signalNumber) {
    // write may change errno, so the interrupted code gets its own value back.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    if (writeEnd >= 0) {
        // A full pipe drops the byte: enough of them are waiting already.
        [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    }
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipe_[0] = pipe_[1] = -1;
        return;
    }
    writeEnd = pipe_[1];
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kSignals) {
        ::sigaction(signalNumber, &action, nullptr);
    }
}

TerminationSignals::~TerminationSignals() {
    if (pipe_[0] < 0) {
        return;
    }
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : kSignals) {
        ::sigaction(signalNumber, &action, nullptr);
    }
    writeEnd = -1;
    delete notifier_;
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void TerminationSignals::readPipe() {
    unsigned char byte = 0;
    // Drains the non-blocking pipe, emitting once per byte, until read finds it empty.
    while (::read(pipe_[0], &byte, 1) == 1) {
        Q_EMIT received(byte);
    }
}
