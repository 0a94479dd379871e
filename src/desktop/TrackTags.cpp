#include "desktop/TrackTags.h"

#include "framework/ModuleEntry.h"

#include <QLoggingCategory>
#include <QStandardPaths>

namespace {

Q_LOGGING_CATEGORY(lcTags, "tovix.tags")

// Tags read are kept for this many files; the list's next tracks are read again after that.
constexpr int kFilesKept = 64;

using ReadEntry = decltype(&tovix_read_track_tags);

// The tags module's reader, loaded once; null when the module cannot be loaded (said once in
// the log): the files then have no tags.
ReadEntry tagsReader() {
    static const ReadEntry entry = [] {
        QStringList candidates = ProgramModuleCandidates(QStringLiteral("libtovix_tags.so"));
#ifdef TOVIX_TAGS_MODULE
        candidates << QStringLiteral(TOVIX_TAGS_MODULE);
#endif
        QString path;
        QString why = QStringLiteral("libtovix_tags.so was not found");
        auto found = reinterpret_cast<ReadEntry>(
            LoadModuleEntry(candidates, "tovix_read_track_tags", &path, &why));
        if (found) {
            qCDebug(lcTags) << "tags module" << path;
        } else {
            qCDebug(lcTags).noquote() << "no tags: the tags module cannot be loaded:" << why;
        }
        return found;
    }();
    return entry;
}

} // namespace

TrackTagValues ReadTrackTags(const QByteArray& path, const QString& cacheFolder) {
    TrackTagValues values;
    if (const ReadEntry read = tagsReader()) {
        read(path, cacheFolder, values);
    }
    return values;
}

TrackTags::TrackTags(QString cacheFolder, QObject* parent)
    : QObject(parent), cacheFolder_(std::move(cacheFolder)) {
    if (cacheFolder_.isEmpty()) {
        cacheFolder_ = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                       QStringLiteral("/tovix");
    }
    reader_.setMaxThreadCount(1);
    reader_.setObjectName(QStringLiteral("tovix-tags"));
}

TrackTags::~TrackTags() {
    reader_.waitForDone();
}

std::optional<TrackTagValues> TrackTags::tags(const QByteArray& path) {
    if (const auto found = read_.constFind(path); found != read_.cend()) {
        return *found;
    }
    if (!reading_.contains(path)) {
        reading_.insert(path);
        reader_.start([this, path, folder = cacheFolder_] {
            const TrackTagValues values = ReadTrackTags(path, folder);
            // Delivered on the GUI thread; dropped with this object, which waits for the read.
            QMetaObject::invokeMethod(
                this, [this, path, values] { stored(path, values); }, Qt::QueuedConnection);
        });
    }
    return std::nullopt;
}

void TrackTags::stored(const QByteArray& path, const TrackTagValues& values) {
    reading_.remove(path);
    if (read_.size() >= kFilesKept) {
        read_.clear();
    }
    read_.insert(path, values);
    Q_EMIT ready(path);
}
