#pragma once
// The tags of audio files for the desktop's media controls: title, artist and album (ID3v2
// and ID3v1, the WMA/ASF fields, RIFF INFO: what TagLib reads) and an embedded picture, which
// is written once into the cache folder ($XDG_CACHE_HOME/tovix/, named after its content) so
// that it can be named by a file URL. Files are read on a thread of this object's own, never
// on the GUI thread: tags() answers from what was read and starts a read for a file not read
// yet; ready() says when it is done. GUI thread only, apart from the reading itself.
#include "desktop/TrackTagValues.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <optional>

// Reads the tags of the file at `path` now, with the tags module (loaded on the first call);
// writes its picture into `cacheFolder` unless a file of the same content is there. A file
// TagLib cannot read gives empty values, and so does every file when the module cannot load.
TrackTagValues ReadTrackTags(const QByteArray& path, const QString& cacheFolder);

class TrackTags : public QObject {
    Q_OBJECT
public:
    // `cacheFolder` empty: $XDG_CACHE_HOME/tovix (~/.cache/tovix).
    explicit TrackTags(QString cacheFolder = {}, QObject* parent = nullptr);
    // Waits for a read under way.
    ~TrackTags() override;

    // The tags of `path` once read; nullopt while they are not (a read is then under way).
    std::optional<TrackTagValues> tags(const QByteArray& path);

Q_SIGNALS:
    // The tags of `path` have been read.
    void ready(const QByteArray& path);

private:
    void stored(const QByteArray& path, const TrackTagValues& values);

    QString cacheFolder_;
    QThreadPool reader_; // one thread
    QHash<QByteArray, TrackTagValues> read_;
    QSet<QByteArray> reading_;
};
