#include "framework/SkinPictures.h"

#include <QFile>
#include <QGuiApplication>

QPixmap LoadSkinPicture(const QString& name) {
    const QString base = QStringLiteral(":/skin/") + name.toUpper();
    // On a screen of more than one device pixel per point, the picture drawn for twice the
    // density, shown at the same size.
    const bool dense = qApp != nullptr && qApp->devicePixelRatio() > 1.0;
    // The format is named, so that Qt reads the picture itself instead of loading its image
    // format plugins to ask each whether it knows the file.
    struct Kind {
        const char* extension;
        const char* format;
    };
    for (const Kind kind : {Kind{".bmp", "BMP"}, Kind{".png", "PNG"}}) {
        const QLatin1String extension(kind.extension);
        const QString path = base + extension;
        if (!QFile::exists(path)) {
            continue;
        }
        const QString dense2x = base + QStringLiteral("@2x") + extension;
        if (dense && QFile::exists(dense2x)) {
            QPixmap picture(dense2x, kind.format);
            picture.setDevicePixelRatio(2.0);
            return picture;
        }
        return QPixmap(path, kind.format);
    }
    return {};
}
