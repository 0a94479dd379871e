// The volume slider, "Vol-Up" / "Vol-Down" and "Open Volume Mixer".
#include "framework/Pump.h"
#include "main_window/Unit1.h"
#include "platform/Launcher.h"
#include "playback/MediaDevice.h"
#include "widgets/TTrackBar.h"

#include <array>

namespace {

// The desktop mixers Tovix knows, in the order it tries them: the first one installed is
// started, directly with its arguments.
struct Mixer {
    const char* program;
    const char* argument; // nullptr: none
};
constexpr std::array<Mixer, 6> kMixers = {{
    {"pavucontrol", nullptr},
    {"pavucontrol-qt", nullptr},
    {"pwvucontrol", nullptr},
    {"mate-volume-control", nullptr},
    {"gnome-control-center", "sound"},
    {"systemsettings", "kcm_pulseaudio"},
}};

} // namespace

std::uint32_t VolumeWord(int step) {
    const auto perChannel = static_cast<std::uint32_t>(step) * 3275u;
    return perChannel | (perChannel << 16);
}

void TForm1::TrackBar2Change() {
    const int position = TrackBar2->Position();
    SetWaveVolume(VolumeWord(position));
    TrackBar2->SetSelEnd(position);
    Volume = position;
}

bool TForm1::SetWaveVolume(std::uint32_t leftRight) {
    return platform_.media != nullptr && platform_.media->setWaveVolume(leftRight);
}

void TForm1::VolUp1Click() {
    if (TrackBar2->Position() < TrackBar2->maximum()) {
        TrackBar2->SetPosition(TrackBar2->Position() + 1);
    }
    Pump();
}

void TForm1::VolDown1Click() {
    if (TrackBar2->Position() > 0) {
        TrackBar2->SetPosition(TrackBar2->Position() - 1);
    }
    Pump();
}

void TForm1::OpenVolumeMixer1Click() {
    OpenVolMixerClick();
}

void TForm1::OpenVolMixerClick() {
    for (const Mixer& mixer : kMixers) {
        const QString path = platform_.launcher->findExecutable(QString::fromLatin1(mixer.program));
        if (path.isEmpty()) {
            continue;
        }
        QStringList arguments;
        if (mixer.argument != nullptr) {
            arguments.append(QString::fromLatin1(mixer.argument));
        }
        platform_.launcher->startDetached(path, arguments);
        return;
    }
}
