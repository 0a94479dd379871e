// The module's side of AudioBackends: FFmpeg, FluidSynth and PulseAudio behind the interface.
#include "audio/AudioBackends.h"

#include "audio/AudioLog.h"
#include "audio/FfmpegSource.h"
#include "audio/MidiSource.h"
#include "audio/MidiSynth.h"
#include "audio/PulseConnection.h"
#include "audio/PulseSink.h"

#include <mutex>

namespace audio {

namespace {

class ModuleBackends final : public AudioBackends {
public:
    std::unique_ptr<AudioSource> newFfmpegSource() override {
        return std::make_unique<FfmpegSource>();
    }

    std::unique_ptr<AudioSource> newMidiSource(const QStringList& soundFonts) override {
        return std::make_unique<MidiSource>(
            [this, soundFonts](QString* error) { return synth(soundFonts, error); });
    }

    std::unique_ptr<AudioSink> newPulseSink(const PcmFormat& format,
                                            std::optional<std::uint32_t> volume) override {
        std::shared_ptr<PulseConnection> pulse;
        {
            std::lock_guard lock(mutex_);
            if (!pulse_ || !pulse_->alive())
                pulse_ = PulseConnection::connect();
            pulse = pulse_;
        }
        if (!pulse) {
            qCDebug(lcAudio) << "no sound server answers";
            return nullptr;
        }
        auto sink = std::make_unique<PulseSink>(pulse);
        if (const QString error = sink->start(format, volume); !error.isEmpty()) {
            qCDebug(lcAudio).noquote() << "the sound server refused the stream:" << error;
            return nullptr;
        }
        return sink;
    }

    QStringList standardSoundFonts() const override { return MidiSynth::standardSoundFonts(); }

private:
    // GUI thread (a MIDI source's open()).
    std::shared_ptr<MidiSynth> synth(const QStringList& soundFonts, QString* error) {
        if (!synth_)
            synth_ = MidiSynth::create(soundFonts, error);
        return synth_;
    }

    std::shared_ptr<MidiSynth> synth_; // GUI thread only; loaded on the first MIDI file
    std::mutex mutex_;
    std::shared_ptr<PulseConnection> pulse_; // guarded by mutex_
};

} // namespace

} // namespace audio

extern "C" __attribute__((visibility("default"))) audio::AudioBackends* tovix_new_audio_backends() {
    return new audio::ModuleBackends;
}
