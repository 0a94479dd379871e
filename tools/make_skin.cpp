// make_skin: draws Tovix's skin pictures, icons and notice pictures into a folder
// (resources/skin/ in the source tree), and the program's icon for the desktop's icon theme
// (resources/icons/hicolor/); tools/make_skin.sh runs it there.
//
//   make_skin <skin folder> [<icon theme folder>]
//
// The transport keys are written as 256-colour BMP files, the notice pictures as 24-bit BMP
// files, the folder picture and the program icon as PNG files with alpha. Every picture also
// comes drawn for screens of twice the density, as NAME@2x. The icon theme gets the knob at
// 16, 32, 48, 64, 128 and 256 pixels and as a scalable picture.
#include "KeyFaces.h"
#include "KnobSvg.h"
#include "Pictures.h"

#include <QFile>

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

bool saveBytes(const QByteArray& bytes, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "make_skin: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(QDir::current().relativeFilePath(path)));
    return true;
}

// The program's icon in the hicolor theme: <theme>/<n>x<n>/apps/tovix.png and
// <theme>/scalable/apps/tovix.svg.
bool writeIconTheme(const QString& theme) {
    bool ok = true;
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(theme).arg(size);
        ok = QDir().mkpath(folder) && save(drawKnobIcon(size), folder + "/tovix.png") && ok;
    }
    const QString scalable = theme + QStringLiteral("/scalable/apps");
    ok = QDir().mkpath(scalable) && saveBytes(knobSvg(), scalable + "/tovix.svg") && ok;
    return ok;
}

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: make_skin <skin folder> [<icon theme folder>]\n");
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
    for (const int scale : {1, 2}) {
        const QString suffix = scale == 1 ? QString() : QStringLiteral("@2x");
        auto file = [&](const char* base, const char* extension) {
            return out.filePath(QLatin1String(base) + suffix + QLatin1String(extension));
        };
        for (const Key& key : keys) {
            for (int state = 1; state <= 2; ++state) {
                QImage indexed;
                const QString name = QStringLiteral("%1%2%3.bmp")
                                         .arg(QLatin1String(key.name))
                                         .arg(state)
                                         .arg(suffix);
                if (!toIndexed8(drawKeyFace(key.face, state == 2, scale), indexed)) {
                    std::fprintf(stderr, "make_skin: %s has more than 256 colours\n",
                                 qPrintable(name));
                    ok = false;
                    continue;
                }
                ok = save(indexed, out.filePath(name)) && ok;
            }
        }
        ok = save(drawFolder(scale), file("FOLDER", ".png")) && ok;
        ok = save(drawKnobIcon(48 * scale), file("MAINICON", ".png")) && ok;
        ok = save(drawNotice(Notice::Info, scale), file("INFO", ".bmp")) && ok;
        ok = save(drawNotice(Notice::Error, scale), file("ERROR", ".bmp")) && ok;
        ok = save(drawNotice(Notice::Warning, scale), file("WARNING", ".bmp")) && ok;
    }
    if (argc == 3) {
        ok = writeIconTheme(QString::fromLocal8Bit(argv[2])) && ok;
    }
    return ok ? 0 : 1;
}
