#include "framework/EmbeddedFonts.h"

#include <QByteArray>
#include <QDirIterator>
#include <QFontDatabase>
#include <QResource>

int RegisterEmbeddedFonts() {
    static const int registered = [] {
        int count = 0;
        // Matched by suffix here: a name filter would compile a regular expression (and load
        // its library) at every start.
        QDirIterator faces(QStringLiteral(":/fonts"), QDir::Files);
        while (faces.hasNext()) {
            const QString path = faces.next();
            if (!path.endsWith(QLatin1String(".ttf"), Qt::CaseInsensitive)) {
                continue;
            }
            const QResource face(path);
            // The faces are stored uncompressed: the font database reads them in place, from
            // the program's own read-only pages, instead of a copy on the heap.
            const QByteArray data =
                face.compressionAlgorithm() == QResource::NoCompression
                    ? QByteArray::fromRawData(reinterpret_cast<const char*>(face.data()),
                                              qsizetype(face.size()))
                    : face.uncompressedData();
            if (QFontDatabase::addApplicationFontFromData(data) >= 0) {
                ++count;
            }
        }
        return count;
    }();
    return registered;
}
