// "Insert Total Duration": measures every row of the playlist on the media device and puts
// the total into the countdown's fields.
#include "framework/BusyCursor.h"
#include "main_window/Unit1.h"
#include "platform/Dialogs.h"
#include "playback/DeviceUnits.h"
#include "playback/TMediaPlayer.h"
#include "playlist/TListView.h"
#include "playlist/TotalDuration.h"
#include "widgets/TSpinEdit.h"

void TForm1::InsertTotalDuration1Click() {
    using namespace total_duration;
    if (ListView1->Count() == 0) {
        return;
    }
    const std::optional<DeviceMode> mode = MediaPlayer1->Mode();
    if (mode == DeviceMode::Playing || mode == DeviceMode::Paused) {
        platform_.dialogs->showMessage(
            this, QStringLiteral("Media is needed to be stopped. Stop the media first"));
        return;
    }
    if (IsMedia()) {
        MediaPlayer1->Close();
    }
    // Stops a running countdown and clears the fields, even when the measurement fails below.
    SpeedButton2Click();
    const BusyCursor busy;

    // Each row is opened and measured in turn; a row the device cannot open ends the whole
    // measurement with the device's error (the fields keep their zeros, nothing stays open).
    std::int64_t totalMs = 0;
    for (int i = 0; i < ListView1->Count(); ++i) {
        MediaPlayer1->SetFileName(RowPath(i));
        if (!IsMedia()) {
            MediaPlayer1->Open();
        }
        totalMs += DeviceUnitsToMs(MediaPlayer1->FileName(), MediaPlayer1->Length());
        MediaPlayer1->Close();
    }

    const countdown::Fields fields = TotalDurationFields(DateTimeToMs(MsToDateTime(totalMs)));
    SpinEdit1->SetValue(fields.hours);
    SpinEdit2->SetValue(fields.minutes);
    SpinEdit3->SetValue(fields.seconds);
}
