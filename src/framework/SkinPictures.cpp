#include "framework/SkinPictures.h"

#include <QFile>
#include <QGuiApplication>

QPixmap LoadSkinPicture(const QString& name) {
    const QString base = QStringLiteral(":/skin/") + name.toUpper();
    // On a screen of more than one device pixel per point, the picture drawn for twice the
    // density, shown at the same size.
    const bool dense = qApp != nullptr && qApp->devicePixelRatio() > 1.0;
    for (const char* extension : {".bmp", ".png"}) {
        const QString path = base + QLatin1String(extension);
        if (!QFile::exists(path)) {
            continue;
        }
        const QString dense2x = base + QStringLiteral("@2x") + QLatin1String(extension);
        if (dense && QFile::exists(dense2x)) {
            QPixmap picture(dense2x);
            picture.setDevicePixelRatio(2.0);
            return picture;
        }
        return QPixmap(path);
    }
    return {};
}
