/*
 * Decides at start-up whether this copy becomes the player or hands its work to one already
 * running, and later receives what other copies hand over. handOver() exports this object, then
 * tries to own the bus name outright. If another process owns it, the absolute paths (as Open) or
 * a bare Activate go to that owner in one blocking call. Once a window exists, serve() flushes the
 * requests that came earlier, and each Open or Activate goes through deliver(). deliver() queues
 * the request on the window's command list, or refuses it when the window is ending.
 */
#include "desktop/SingleInstance.h"

#include "desktop/PlayerWindow.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QLoggingCategory>
#include <unistd.h>
#include <utility>

namespace {

Q_LOGGING_CATEGORY(lcInstance, "tovix.instance")

constexpr char kName[] = "org.tovix.Tovix";
constexpr char kPath[] = "/org/tovix/Tovix";
constexpr char kInterface[] = "org.tovix.Tovix.Instance";
// deliver() sends this error while the window is ending; the calling copy then gets no
// ReplyMessage in handOver() and runs alone.
constexpr char kEndingError[] = "org.tovix.Tovix.Error.Ending";
// How long a second copy waits for the first to take its files before it runs on its own.
constexpr int kHandOverTimeoutMs = 10'000;

// `path` absolute against this process's current folder, as bytes (the folder may not be
// valid UTF-8 either).
QByteArray absolute(const QByteArray& path) {
    // An absolute path is passed as it stands; a relative one gets the current folder in front,
    // e.g. "a.mp3" in /music gives "/music/a.mp3".
    if (path.startsWith('/')) {
        return path;
    }
    QByteArray folder(4096, Qt::Uninitialized);
    // getcwd fails with ERANGE while the buffer is too short, so the buffer doubles (4096, 8192,
    // …) until it fits; any other failure leaves the path relative.
    while (::getcwd(folder.data(), size_t(folder.size())) == nullptr) {
        if (errno != ERANGE) {
            return path;
        }
        folder.resize(folder.size() * 2);
    }
    // The buffer is cut at the terminating zero, since it is longer than the folder's name.
    folder.truncate(int(qstrlen(folder.constData())));
    // Only the root folder ends in '/', so none is added there: "/" and "x" give "/x".
    return folder.endsWith('/') ? folder + path : folder + '/' + path;
}

} // namespace

SingleInstance::SingleInstance(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {
    // The list type must be registered with Qt D-Bus before Open's argument can be marshalled or
    // demarshalled.
    qDBusRegisterMetaType<QList<QByteArray>>();
}

bool SingleInstance::handOver(const QList<QByteArray>& paths) {
    // The object is exported before the name is asked for, so it is in place whether this copy
    // gets the name now or later from the queue.
    if (!bus_.isConnected() || !bus_.registerObject(QString::fromLatin1(kPath), this,
                                                    QDBusConnection::ExportScriptableSlots)) {
        return false;
    }
    QDBusConnectionInterface* bus = bus_.interface();
    const QString name = QString::fromLatin1(kName);
    // DontQueueService: a copy that cannot own the name at once is not put in line yet; it tries
    // the owner first.
    if (bus->registerService(name, QDBusConnectionInterface::DontQueueService,
                             QDBusConnectionInterface::DontAllowReplacement)
            .value() == QDBusConnectionInterface::ServiceRegistered) {
        return false;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(name, QString::fromLatin1(kPath),
                                       QString::fromLatin1(kInterface), QStringLiteral("Activate"));
    // With files, the call becomes Open carrying their absolute forms; without files, it stays
    // Activate.
    if (!paths.isEmpty()) {
        QList<QByteArray> absolutePaths;
        for (const QByteArray& path : paths) {
            absolutePaths.append(absolute(path));
        }
        call =
            QDBusMessage::createMethodCall(name, QString::fromLatin1(kPath),
                                           QString::fromLatin1(kInterface), QStringLiteral("Open"));
        call << QVariant::fromValue(absolutePaths);
    }
    // This blocks for up to 10 s; an error reply from an ending owner and a timeout both fall
    // through to running alone.
    const QDBusMessage reply = bus_.call(call, QDBus::Block, kHandOverTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage) {
        return true;
    }
    // The running copy is ending or does not answer: run alone, and be the player once it
    // has gone.
    qCDebug(lcInstance) << "no hand-over:" << reply.errorName() << reply.errorMessage();
    // QueueService puts this copy in line, so the bus gives it the name once the current owner
    // releases it; the result is not checked.
    bus->registerService(name, QDBusConnectionInterface::QueueService,
                         QDBusConnectionInterface::DontAllowReplacement);
    return false;
}

void SingleInstance::serve(PlayerWindow& window) {
    window_ = &window;
    // window_ is set first so that deliver() does not queue the requests again. std::exchange
    // empties waiting_ before the loop runs over its old contents.
    for (auto& request : std::exchange(waiting_, {})) {
        deliver(std::move(request));
    }
}

void SingleInstance::Open(const QList<QByteArray>& paths) {
    // The paths are copied into the request, which runs on a later turn of the event loop.
    deliver([paths](PlayerWindow& window) { window.openPaths(paths); });
}

void SingleInstance::Activate() {
    deliver([](PlayerWindow& window) { window.raise(); });
}

bool SingleInstance::deliver(std::function<void(PlayerWindow&)> request) {
    // Before serve() there is no window: the request waits, and the caller gets a normal reply.
    if (window_ == nullptr) {
        waiting_.append(std::move(request));
        return true;
    }
    if (window_->ending()) {
        // Only a request that came over the bus can get an error reply; one replayed from serve()
        // is just dropped.
        if (calledFromDBus()) {
            sendErrorReply(QString::fromLatin1(kEndingError),
                           QStringLiteral("the player is ending"));
        }
        return false;
    }
    // Among the bus's commands, one at a time; a window that began to end meanwhile takes
    // nothing more.
    window_->runSoon([window = window_, request = std::move(request)] {
        if (!window->ending()) {
            request(*window);
        }
    });
    // True means queued, not yet carried out.
    return true;
}
