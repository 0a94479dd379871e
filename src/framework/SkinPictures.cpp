#include "framework/SkinPictures.h"

#include <QFile>

QPixmap LoadSkinPicture(const QString& name) {
    const QString base = QStringLiteral(":/skin/") + name.toUpper();
    for (const char* extension : {".bmp", ".png"}) {
        const QString path = base + QLatin1String(extension);
        if (QFile::exists(path)) {
            return QPixmap(path);
        }
    }
    return {};
}
