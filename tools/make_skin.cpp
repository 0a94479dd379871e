// make_skin: draws Tovix's skin pictures, icons and notice pictures into a folder
// (resources/skin/ in the source tree; tools/make_skin.sh runs it there).
//
//   make_skin <output folder>
//
// The transport keys are written as 256-colour BMP files, the notice pictures as 24-bit BMP
// files, the folder picture and the program icon as PNG files with alpha.
#include "KeyFaces.h"
#include "Pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QImageWriter>
#include <QTextStream>

#include <cstdio>
#include <cstring>

namespace {

// Converts an image of at most 256 distinct colours to an 8-bit indexed image with exactly
// that palette (padded to 256 entries, so that it is always stored as 8 bits a pixel).
bool toIndexed8(const QImage& source, QImage& out) {
    const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    QVector<QRgb> table;
    QHash<QRgb, int> index;
    out = QImage(rgb.size(), QImage::Format_Indexed8);
    // Clear the row padding too, so that the files come out the same every time.
    std::memset(out.bits(), 0, size_t(out.sizeInBytes()));
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* target = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb colour = line[x] | 0xff000000u;
            auto it = index.constFind(colour);
            if (it == index.constEnd()) {
                if (table.size() == 256)
                    return false;
                it = index.insert(colour, int(table.size()));
                table.append(colour);
            }
            target[x] = uchar(it.value());
        }
    }
    while (table.size() < 256)
        table.append(qRgb(0, 0, 0));
    out.setColorTable(table);
    return true;
}

bool save(const QImage& image, const QString& path) {
    QImageWriter writer(path);
    if (!writer.write(image)) {
        std::fprintf(stderr, "make_skin: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(writer.errorString()));
        return false;
    }
    std::printf("%s\n", qPrintable(QDir::current().relativeFilePath(path)));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_skin <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "make_skin: cannot create %s\n", argv[1]);
        return 1;
    }

    struct Key {
        const char* name;
        KeyFace face;
    };
    const Key keys[] = {
        {"PLAY", {QStringLiteral("Play"), KeyTone::Dark}},
        {"PAUSE", {QStringLiteral("Pause"), KeyTone::Dark}},
        {"STOP", {QStringLiteral("Stop"), KeyTone::Dark}},
        {"REW", {QStringLiteral("REW"), KeyTone::Light}},
        {"FF", {QStringLiteral("FF"), KeyTone::Light}},
        {"PREV", {QStringLiteral("PREV"), KeyTone::Light}},
        {"NEXT", {QStringLiteral("NEXT"), KeyTone::Light}},
    };
    bool ok = true;
    for (const Key& key : keys) {
        for (int state = 1; state <= 2; ++state) {
            QImage indexed;
            const QString name = QStringLiteral("%1%2.bmp").arg(QLatin1String(key.name)).arg(state);
            if (!toIndexed8(drawKeyFace(key.face, state == 2), indexed)) {
                std::fprintf(stderr, "make_skin: %s has more than 256 colours\n", qPrintable(name));
                ok = false;
                continue;
            }
            ok = save(indexed, out.filePath(name)) && ok;
        }
    }

    ok = save(drawFolder(), out.filePath(QStringLiteral("FOLDER.png"))) && ok;
    ok = save(drawKnobIcon(), out.filePath(QStringLiteral("MAINICON.png"))) && ok;
    ok = save(drawNotice(Notice::Info), out.filePath(QStringLiteral("INFO.bmp"))) && ok;
    ok = save(drawNotice(Notice::Error), out.filePath(QStringLiteral("ERROR.bmp"))) && ok;
    ok = save(drawNotice(Notice::Warning), out.filePath(QStringLiteral("WARNING.bmp"))) && ok;
    return ok ? 0 : 1;
}
