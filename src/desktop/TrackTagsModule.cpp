// The tags module (libtovix_tags.so): TagLib and what is read with it, loaded by TrackTags on
// the first file whose tags are asked for, so that a window that plays nothing does not carry
// TagLib.
#include "desktop/TrackTagValues.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <taglib/asffile.h>
#include <taglib/asfpicture.h>
#include <taglib/asftag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>
#include <taglib/wavfile.h>

namespace {

Q_LOGGING_CATEGORY(lcTags, "tovix.tags")

QString text(const TagLib::String& value) {
    // TagLib's text as UTF-8, decoded and trimmed, so a field holding only blanks comes back empty
    // and fill() then takes that field from the next tag.
    return QString::fromStdString(value.to8Bit(true)).trimmed();
}

struct Picture {
    QByteArray bytes;
    QByteArray mimeType;
};

// The front cover of an ID3v2 tag, or else its first picture.
Picture id3v2Picture(TagLib::ID3v2::Tag* tag) {
    Picture found;
    if (tag == nullptr) {
        return found;
    }
    for (TagLib::ID3v2::Frame* frame : tag->frameList("APIC")) {
        auto* apic = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame);
        if (apic == nullptr || apic->picture().isEmpty()) {
            continue;
        }
        const bool front = apic->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover;
        // The first usable picture is kept until a front cover appears, which replaces it and ends
        // the search: frames [back cover, front cover] give the front cover, [back cover, artist]
        // give the back cover.
        if (found.bytes.isEmpty() || front) {
            found = {QByteArray(apic->picture().data(), int(apic->picture().size())),
                     QByteArray::fromStdString(apic->mimeType().to8Bit())};
        }
        if (front) {
            break;
        }
    }
    return found;
}

Picture asfPicture(TagLib::ASF::Tag* tag) {
    if (tag == nullptr || !tag->attributeListMap().contains("WM/Picture")) {
        return {};
    }
    // The first valid, non-empty WM/Picture wins, whatever its picture type.
    for (const TagLib::ASF::Attribute& attribute : tag->attributeListMap()["WM/Picture"]) {
        const TagLib::ASF::Picture picture = attribute.toPicture();
        if (picture.isValid() && !picture.picture().isEmpty()) {
            return {QByteArray(picture.picture().data(), int(picture.picture().size())),
                    QByteArray::fromStdString(picture.mimeType().to8Bit())};
        }
    }
    return {};
}

// The picture's file in `folder`, named after its content; written when not there yet.
QString storePicture(const Picture& picture, const QString& folder) {
    // Named by the SHA-1 of the bytes (40 hex digits), so a cover shared by many tracks is stored
    // once and later found without writing.
    const QByteArray hash = QCryptographicHash::hash(picture.bytes, QCryptographicHash::Sha1);
    // Any MIME type containing "png" gives .png; all others, an empty type too, give .jpg.
    const char* extension = picture.mimeType.contains("png") ? ".png" : ".jpg";
    const QString path =
        folder + QLatin1Char('/') + QString::fromLatin1(hash.toHex()) + QLatin1String(extension);
    if (QFile::exists(path)) {
        return path;
    }
    // QSaveFile puts the file under its final name only at commit, so a failed write leaves no
    // partial picture for the exists() check to return later; any failure gives an empty path.
    QSaveFile file(path);
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) ||
        file.write(picture.bytes) != picture.bytes.size() || !file.commit()) {
        qCDebug(lcTags) << "cannot write the picture" << path << file.errorString();
        return {};
    }
    return path;
}

} // namespace

extern "C" __attribute__((visibility("default"))) void
tovix_read_track_tags(const QByteArray& path, const QString& cacheFolder, TrackTagValues& values) {
    // False: only the tags are read, not the audio properties.
    TagLib::FileRef ref(path.constData(), false);
    if (ref.isNull() || ref.tag() == nullptr) {
        return;
    }
    // Only fields still empty are set, so the first tag giving a value wins; artists is replaced
    // only by a non-empty name, as a one-element list.
    const auto fill = [&values](TagLib::Tag* tag) {
        if (values.title.isEmpty()) {
            values.title = text(tag->title());
        }
        if (const QString artist = text(tag->artist());
            values.artists.isEmpty() && !artist.isEmpty()) {
            values.artists = {artist};
        }
        if (values.album.isEmpty()) {
            values.album = text(tag->album());
        }
    };
    fill(ref.tag());
    // A WAV file's tag is its ID3v2 tag alone; the RIFF INFO fields fill what it lacks.
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(ref.file()); wav && wav->hasInfoTag()) {
        fill(wav->InfoTag());
    }
    Picture picture;
    // MPEG and WAV files give their ID3v2 picture, ASF files their WM/Picture; other types give
    // none, and artPath is then left as it was.
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(ref.file())) {
        picture = id3v2Picture(mpeg->ID3v2Tag());
    } else if (auto* asf = dynamic_cast<TagLib::ASF::File*>(ref.file())) {
        picture = asfPicture(asf->tag());
    } else if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(ref.file())) {
        picture = id3v2Picture(wav->ID3v2Tag());
    }
    if (!picture.bytes.isEmpty()) {
        values.artPath = storePicture(picture, cacheFolder);
    }
}
