// Files and folders dropped on the window from a file manager. The window takes the
// text/uri-list of file URLs anywhere on it (the list passes such drags on to it). The drop
// is accepted as a copy, so the program that dragged never deletes anything, and the items
// are handled once the drop is over, like a posted message: the dragging program is not kept
// waiting while folders are scanned or a message box is open.
#include "main_window/Unit1.h"
#include "playlist/FolderScan.h"
#include "playlist/PathRules.h"

#include <QDropEvent>
#include <QMimeData>
#include <QSysInfo>

namespace {

const QString kUriListFormat = QStringLiteral("text/uri-list");

// Accepts a drag of files as a copy (or, when the source offers no copy, as a link).
void acceptFileDrag(QDropEvent* event) {
    if (!event->mimeData()->hasFormat(kUriListFormat)) {
        event->ignore();
        return;
    }
    if (event->possibleActions() & Qt::CopyAction) {
        event->setDropAction(Qt::CopyAction);
    } else if (event->possibleActions() & Qt::LinkAction) {
        event->setDropAction(Qt::LinkAction);
    } else {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    acceptFileDrag(event);
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
    acceptFileDrag(event);
}

void TForm1::dropEvent(QDropEvent* event) {
    acceptFileDrag(event);
    if (!event->isAccepted()) {
        return;
    }
    const QList<QByteArray> paths = LocalPathsOfUriList(event->mimeData()->data(kUriListFormat),
                                                        QSysInfo::machineHostName().toUtf8());
    QMetaObject::invokeMethod(
        this, [this, paths] { RunHandler([&] { WMDropFiles(paths); }); }, Qt::QueuedConnection);
}

void TForm1::WMDropFiles(const QList<QByteArray>& paths) {
    for (const QByteArray& path : paths) {
        switch (PathKind(path)) {
        case PathType::File:
            FileToListView(path);
            break;
        case PathType::Folder:
            ParseDir(path);
            break;
        case PathType::Nothing:
            break; // gone since it was dragged
        }
    }
}
