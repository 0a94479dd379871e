// The volume slider, "Vol-Up" / "Vol-Down", "Open Volume Mixer", and what the sound output
// tells: a volume set in the desktop's mixer, no sound server.
#include "framework/Pump.h"
#include "main_window/Unit1.h"
#include "platform/Launcher.h"
#include "playback/MediaDevice.h"
#include "widgets/TTrackBar.h"

#include <algorithm>
#include <array>
#include <cmath>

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

constexpr std::uint32_t kStepWord = 3275; // the volume word's half for one slider step

} // namespace

std::uint32_t VolumeWord(int step) {
    const auto perChannel = static_cast<std::uint32_t>(step) * kStepWord;
    return perChannel | (perChannel << 16);
}

void TForm1::TrackBar2Change() {
    const int position = TrackBar2->Position();
    if (!volumeFromOutside_) {
        SetWaveVolume(VolumeWord(position));
        VolumeLevel = position / 20.0;
    }
    TrackBar2->SetSelEnd(position);
    Volume = position;
}

void TForm1::MediaPlayer1VolumeChange(quint32 leftRight) {
    const std::uint32_t louder = std::max(leftRight & 0xFFFFu, leftRight >> 16);
    const int step = std::clamp(static_cast<int>(std::lround(double(louder) / kStepWord)),
                                TrackBar2->minimum(), TrackBar2->maximum());
    VolumeLevel = louder / 65535.0;
    volumeFromOutside_ = true;
    TrackBar2->SetPosition(step); // runs TrackBar2Change when it moves
    volumeFromOutside_ = false;
    TrackBar2->SetSelEnd(step);
    Volume = step;
}

void TForm1::MediaPlayer1OutputLost() {
    // Once per outage: the sound coming back says the rest, and a notice closes by itself.
    ShowNotice(TrackBar2, blnTop, blnMiddle,
               QStringLiteral("No sound output: the sound server does not answer.\r\n"
                              "The track plays on; the sound comes back by itself."));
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
