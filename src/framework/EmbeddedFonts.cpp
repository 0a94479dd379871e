#include "framework/EmbeddedFonts.h"

#include <QDirIterator>
#include <QFontDatabase>

int RegisterEmbeddedFonts() {
    static const int registered = [] {
        int count = 0;
        QDirIterator faces(QStringLiteral(":/fonts"), {QStringLiteral("*.ttf")}, QDir::Files);
        while (faces.hasNext()) {
            if (QFontDatabase::addApplicationFont(faces.next()) >= 0) {
                ++count;
            }
        }
        return count;
    }();
    return registered;
}
