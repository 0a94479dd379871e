// The tags the desktop's media controls show, read by TagLib from files the ffmpeg tool
// tags as people's files are tagged: ID3v2 in MP3, the ASF fields of WMA, RIFF INFO in WAV.
#include "desktop/TrackTags.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class TrackTagsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The cover must exist before any test runs, because withCover() hands this file to ffmpeg
        // as its second input.
        ASSERT_TRUE(image.save(cover, "PNG"));
    }
    // A one-second tone encoded to `name` with `args` (the tags, the picture's streams).
    QByteArray make(const QString& name, const QStringList& args) {
        const QString out = dir.filePath(name);
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     QStringList{"-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                                 "sine=frequency=440:duration=1"} +
                         args + QStringList{out});
        EXPECT_TRUE(ffmpeg.waitForFinished(60'000));
        EXPECT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
        return QFile::encodeName(out);
    }
    static QStringList tagged() {
        return {"-metadata",         "title=Grüße", "-metadata",
                "artist=The Artist", "-metadata",   "album=An Album"};
    }
    QStringList withCover() const {
        // Stream 0:a is the tone and stream 1 is the whole picture input. The picture is copied
        // unchanged and marked as an attached picture, so the bytes of the cached art can equal
        // the PNG file.
        return {"-i",   cover,  "-map",           "0:a",         "-map", "1",
                "-c:v", "copy", "-disposition:v", "attached_pic"};
    }

    QTemporaryDir dir;
    // These initialisers read `dir`, so `dir` has to stay declared before them: members are built
    // in declaration order.
    QString cover = dir.filePath(QStringLiteral("cover.png"));
    QString cache = dir.filePath(QStringLiteral("cache/tovix"));
};

// The title holds non-ASCII letters, so each tag kind must come back decoded, not as raw bytes.
TEST_F(TrackTagsTest, TitleArtistAlbumOfEachKind) {
    const struct {
        const char* name;
        QStringList args;
    } files[] = {
        {"id3.mp3", tagged() + QStringList{"-c:a", "libmp3lame", "-id3v2_version", "3"}},
        {"asf.wma", tagged() + QStringList{"-c:a", "wmav2"}},
        {"riff.wav", tagged()},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const TrackTagValues values = ReadTrackTags(make(QLatin1String(f.name), f.args), cache);
        EXPECT_EQ(values.title, QStringLiteral("Grüße"));
        EXPECT_EQ(values.artists, QStringList{QStringLiteral("The Artist")});
        EXPECT_EQ(values.album, QStringLiteral("An Album"));
        // None of these files has a picture, so no art path is given.
        EXPECT_TRUE(values.artPath.isEmpty());
    }
}

TEST_F(TrackTagsTest, AnEmbeddedPictureIsWrittenOnceToTheCache) {
    const QStringList mp3 = withCover() + tagged() + QStringList{"-c:a", "libmp3lame"};
    const TrackTagValues first = ReadTrackTags(make(QStringLiteral("a.mp3"), mp3), cache);
    ASSERT_FALSE(first.artPath.isEmpty());
    // The art file lies directly inside the cache folder, not in a folder below it.
    EXPECT_EQ(QFileInfo(first.artPath).absolutePath(), QDir(cache).absolutePath());
    QFile art(first.artPath);
    ASSERT_TRUE(art.open(QIODevice::ReadOnly));
    QFile png(cover);
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    EXPECT_EQ(art.readAll(), png.readAll());
    // Another file with the same picture names the same cache file.
    const TrackTagValues second = ReadTrackTags(make(QStringLiteral("b.mp3"), mp3), cache);
    EXPECT_EQ(second.artPath, first.artPath);
    // Two reads of the same picture leave exactly one file in the cache.
    EXPECT_EQ(QDir(cache).entryList(QDir::Files).size(), 1);
}

TEST_F(TrackTagsTest, FilesWithoutTagsGiveNothing) {
    // The three inputs are an MP3 with no tags, a file that does not exist, and a PNG that is not
    // audio. Each must give default values.
    for (const QByteArray& path : {make(QStringLiteral("plain.mp3"), {"-c:a", "libmp3lame"}),
                                   QFile::encodeName(dir.filePath(QStringLiteral("missing.mp3"))),
                                   QFile::encodeName(cover)}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(ReadTrackTags(path, cache), TrackTagValues{});
    }
}

// The reading happens away from the asking thread; what was read is kept.
TEST_F(TrackTagsTest, TagsAreReadOnTheirOwnThreadAndKept) {
    const QByteArray path =
        make(QStringLiteral("t.mp3"), tagged() + QStringList{"-c:a", "libmp3lame"});
    TrackTags tags(cache);
    QList<QByteArray> ready;
    QObject::connect(&tags, &TrackTags::ready, [&](const QByteArray& p) { ready.append(p); });
    // The first request has nothing yet and starts the read; the answer comes later through
    // `ready`.
    EXPECT_EQ(tags.tags(path), std::nullopt);
    // qWaitFor runs the event loop, so the signal from the reading thread can be delivered here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ready.isEmpty(); }, 10'000));
    EXPECT_EQ(ready, QList<QByteArray>{path});
    // After `ready`, the same request answers from what was kept, without waiting.
    const std::optional<TrackTagValues> values = tags.tags(path);
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(values->title, QStringLiteral("Grüße"));
}

} // namespace
