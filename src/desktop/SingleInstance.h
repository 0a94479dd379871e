#pragma once
// One player per desktop session. The first copy owns the name org.tovix.Tovix on the session
// bus. A copy started while it runs hands its files to it (they are added as start-up
// arguments are added, and the first of them plays) or, without files, has it raise its
// window, and ends. A copy that finds the owner ending (closing, or ending for Reset's restart)
// or not answering runs a window of its own and takes the name once the other has gone.
// Without a session bus every copy runs on its own. GUI thread only.
#include <QByteArray>
#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <functional>

class PlayerWindow;

class SingleInstance : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.tovix.Tovix.Instance")
public:
    explicit SingleInstance(QDBusConnection bus, QObject* parent = nullptr);

    // Called before the window is made. True when a running copy took `paths` (made absolute
    // against this copy's folder before they go) or, with none, was raised: this copy is to
    // end. False when this copy is to be the player: it then owns the name, or waits in line
    // for it behind a copy that is ending.
    bool handOver(const QList<QByteArray>& paths);
    // From now on what other copies hand over goes to `window`; what came before is delivered
    // now.
    void serve(PlayerWindow& window);

public Q_SLOTS:
    // The bus methods: files to add and play the first of, or the window to raise. They answer
    // at once and deliver on the next turn of the event loop; a window that is ending answers
    // with an error, so that the caller runs on its own.
    Q_SCRIPTABLE void Open(const QList<QByteArray>& paths);
    Q_SCRIPTABLE void Activate();

private:
    // Runs `request` among the window's commands from outside (PlayerWindow::runSoon), or
    // once there is a window. False (and an error reply sent) when the window is ending.
    bool deliver(std::function<void(PlayerWindow&)> request);

    QDBusConnection bus_;
    PlayerWindow* window_ = nullptr;
    QList<std::function<void(PlayerWindow&)>> waiting_; // came before serve()
};
