// The two menu commands "Save Playlist" and "Open Playlist". Neither touches playback: a
// playing track goes on and CurrentIndex stays.
#include "main_window/Unit1.h"
#include "platform/Dialogs.h"
#include "playlist/ListFile.h"
#include "playlist/TListView.h"

#include <QFileInfo>

namespace {
// The file dialog of both commands: playlist files, opening in the last folder.
Dialogs::FileDialogRequest PlaylistDialog(const QString& lastDir) {
    Dialogs::FileDialogRequest request;
    request.directory = lastDir;
    request.filter = QStringLiteral("Playlist (*.tvx)|*.tvx");
    return request;
}
// A playlist file keeps at most 255 bytes of each path; the user hears of it when saving.
QString RowsCutNotice(int rows) {
    return rows == 1 ? QStringLiteral("The playlist was saved, but 1 row has a path longer than "
                                      "255 bytes: the file keeps only its first 255 bytes.")
                     : QStringLiteral("The playlist was saved, but %1 rows have paths longer "
                                      "than 255 bytes: the file keeps only their first 255 "
                                      "bytes.")
                           .arg(rows);
}
} // namespace

void TForm1::SavePlaylistToFile1Click() {
    Dialogs::FileDialogRequest request = PlaylistDialog(LastDir);
    request.defaultExtension = QStringLiteral("tvx");
    const QString chosen = platform_.dialogs->saveFile(this, request);
    if (chosen.isEmpty()) {
        return;
    }
    LastDir = QFileInfo(chosen).absolutePath();
    try {
        WriteListFile(chosen, *ListView1);
    } catch (const std::exception&) {
        platform_.dialogs->showMessage(this, QStringLiteral("Error saving list"));
        return;
    }
    if (const int cut = CountRowsCutByEncoding(ListView1->Rows()); cut > 0) {
        platform_.dialogs->showMessage(this, RowsCutNotice(cut));
    }
}

void TForm1::LoadPlaylistFromFile1Click() {
    Dialogs::FileDialogRequest request = PlaylistDialog(LastDir);
    const QString chosen = platform_.dialogs->openFile(this, request);
    if (chosen.isEmpty()) {
        return;
    }
    LastDir = QFileInfo(chosen).absolutePath();
    try {
        ReadListFile(chosen, *ListView1);
    } catch (const std::exception&) {
        platform_.dialogs->showMessage(this, QStringLiteral("Error loading list"));
    }
}
