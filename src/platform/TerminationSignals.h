#pragma once
// SIGTERM and SIGHUP (the desktop ending the session at logout, a terminal closing) as a Qt
// signal on the event loop of the thread that made this object: the signal handler only
// writes the signal's number into a pipe, and a socket notifier reads it there. While the
// object lives, the two signals no longer end the process by themselves; its destructor puts
// their default handling back. One object at a time.
#include <QObject>

class QSocketNotifier;

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    // SIGTERM or SIGHUP arrived (once per arrival).
    void received(int signalNumber);

private:
    void readPipe();

    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};
