#include "audio/MidiSynth.h"

#include "audio/AudioLog.h"

#include <QFileInfo>
#include <fluidsynth.h>
#include <mutex>

namespace audio {

namespace {

// FluidSynth prints to stderr by default; its messages go to our debug category instead.
void routeFluidLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(
                level,
                [](int, const char* message, void*) {
                    qCDebug(lcAudio, "fluidsynth: %s", message);
                },
                nullptr);
    });
}

} // namespace

std::unique_ptr<MidiSynth> MidiSynth::create(const QStringList& candidates, QString* error) {
    routeFluidLog();
    std::unique_ptr<MidiSynth> m(new MidiSynth);
    m->settings_ = new_fluid_settings();
    if (!m->settings_) {
        *error = QStringLiteral("the MIDI synthesizer cannot start");
        return nullptr;
    }
    fluid_settings_setnum(m->settings_, "synth.sample-rate", kRate);
    fluid_settings_setnum(m->settings_, "synth.gain", kGain);
    fluid_settings_setint(m->settings_, "synth.lock-memory", 0);
    fluid_settings_setint(m->settings_, "synth.cpu-cores", 1);
    m->synth_ = new_fluid_synth(m->settings_);
    if (!m->synth_) {
        *error = QStringLiteral("the MIDI synthesizer cannot start");
        return nullptr;
    }

    QString broken;
    for (const QString& path : candidates) {
        if (!QFileInfo(path).isFile())
            continue;
        if (fluid_synth_sfload(m->synth_, QFile::encodeName(path).constData(), 1) != FLUID_FAILED) {
            m->soundFont_ = path;
            qCDebug(lcAudio) << "MIDI: SoundFont" << path;
            return m;
        }
        qCDebug(lcAudio) << "MIDI: SoundFont" << path << "does not load";
        if (broken.isEmpty())
            broken = path;
    }
    *error = broken.isEmpty()
                 ? QStringLiteral("no General MIDI SoundFont is installed; install the package "
                                  "timgm6mb-soundfont")
                 : QStringLiteral("the General MIDI SoundFont %1 cannot be loaded; reinstall the "
                                  "package timgm6mb-soundfont")
                       .arg(broken);
    return nullptr;
}

void MidiSynth::render(int frames, float* left, float* right) {
    fluid_synth_write_float(synth_, frames, left, 0, 1, right, 0, 1);
    rendered_ += static_cast<std::uint64_t>(frames);
}

void MidiSynth::reset() {
    constexpr int kBlock = 64; // FluidSynth's block
    fluid_synth_system_reset(synth_);
    fluid_synth_all_sounds_off(synth_, -1); // the reset alone lets held voices fade out
    // Drop the rest of the block already rendered, and one more: the voices stop only when a
    // block is rendered, and until then a voice the sustain pedal holds still counts as held,
    // so a pedal released right after the reset would give it its release once more.
    const int rest = static_cast<int>((kBlock - rendered_ % kBlock) % kBlock) + kBlock;
    float left[2 * kBlock], right[2 * kBlock];
    render(rest, left, right);
}

MidiSynth::~MidiSynth() {
    if (synth_)
        delete_fluid_synth(synth_);
    if (settings_)
        delete_fluid_settings(settings_);
}

} // namespace audio
