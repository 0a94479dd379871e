// Helpers that several handler files share: what the device reports, a row's path, focusing
// and selecting a row, the playback tick's switch and a transport button's picture.
#include "framework/Exception.h"
#include "framework/PictureButton.h"
#include "framework/SkinPictures.h"
#include "main_window/Unit1.h"
#include "notices/Balloon.h"
#include "playback/TMediaPlayer.h"
#include "playlist/TListView.h"

#include <QItemSelectionModel>
#include <QTimer>

bool TForm1::IsMedia() const {
    const std::optional<DeviceMode> mode = MediaPlayer1->Mode();
    if (!mode) {
        return false;
    }
    const int value = int(*mode);
    return value >= 0 && value < kDeviceModeCount;
}

bool TForm1::DeviceModeIs(DeviceMode mode) const {
    return MediaPlayer1->Mode() == mode;
}

bool TForm1::PlayingOrPaused() const {
    const std::optional<DeviceMode> mode = MediaPlayer1->Mode();
    return mode == DeviceMode::Playing || mode == DeviceMode::Paused;
}

QByteArray TForm1::RowPath(int index) const {
    if (index < 0 || index >= ListView1->Count()) {
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    }
    const PlaylistEntry& row = ListView1->Row(index);
    if (row.subItems.isEmpty()) {
        throw EListError(QStringLiteral("List index out of bounds (0)"));
    }
    return row.subItems.first();
}

void TForm1::FocusSelect(int index) {
    if (index < 0 || index >= ListView1->Count()) {
        return;
    }
    ListView1->selectionModel()->setCurrentIndex(ListView1->Model().index(index, 0),
                                                 QItemSelectionModel::NoUpdate);
    ListView1->SetSelected(index, true);
}

void TForm1::ClearSelection() {
    ListView1->clearSelection();
}

void TForm1::SelectOnly(int index) {
    ClearSelection();
    ListView1->setFocus();
    FocusSelect(index);
}

void TForm1::SetTimer1(bool on) {
    // Switching on a running timer leaves its rhythm alone.
    if (on && !Timer1->isActive()) {
        Timer1->start();
    } else if (!on) {
        Timer1->stop();
    }
    UpdateNextHint(); // what follows depends on the tick being on
}

void TForm1::ShowPicture(PictureButton* button, const char* name) {
    if (button->PictureName() == name) {
        return; // shown already (the tick asks every second): nothing to load or draw
    }
    button->SetPicture(LoadSkinPicture(QString::fromLatin1(name)), name);
}

void TForm1::ShowNotice(QWidget* control, TBalloonVert vertical, TBalloonHoriz horizontal,
                        const QString& text) {
    if (BalloonControl1 == nullptr) {
        return;
    }
    BalloonControl1->setControl(control);
    BalloonControl1->setVertical(vertical);
    BalloonControl1->setHorizontal(horizontal);
    BalloonControl1->setDuration(2);
    BalloonControl1->Text().clear();
    BalloonControl1->Text().append(text);
    BalloonControl1->ShowBalloon();
}
