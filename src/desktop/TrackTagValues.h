#pragma once
// What the tags module (libtovix_tags.so, TrackTagsModule.cpp) reads from a file, and its entry
// point; shared by the module and TrackTags.cpp, which loads it.
#include <QByteArray>
#include <QString>
#include <QStringList>

struct TrackTagValues {
    QString title; // empty when the file has none
    QStringList artists;
    QString album;
    QString artPath; // the picture's file in the cache folder; empty when none
    bool operator==(const TrackTagValues&) const = default;
};

// The module's entry: reads the tags of the file at `path` into `values` (left empty when TagLib
// cannot read the file) and writes its picture into `cacheFolder`.
extern "C" void tovix_read_track_tags(const QByteArray& path, const QString& cacheFolder,
                                      TrackTagValues& values);
