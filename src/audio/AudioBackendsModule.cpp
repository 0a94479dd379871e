// The module's side of AudioBackends: FFmpeg and PulseAudio behind the interface, and the MIDI
// module (MidiBackend.h) loaded on the first MIDI file.
#include "audio/AudioBackends.h"

#include "audio/AudioLog.h"
#include "audio/FfmpegSource.h"
#include "audio/MidiBackend.h"
#include "audio/MidiSynth.h"
#include "audio/ModuleEntry.h"
#include "audio/PulseConnection.h"
#include "audio/PulseSink.h"

#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>
#include <mutex>

namespace audio {

namespace {

constexpr const char* kMidiModuleName = "libtovix_midi.so";

// A MIDI file when the MIDI module cannot be loaded: its open() says why.
class UnavailableSource final : public AudioSource {
public:
    explicit UnavailableSource(QString why) : why_(std::move(why)) {}
    QString open(const QByteArray&) override { return why_; }
    PcmFormat format() const override { return {}; }
    std::int64_t lengthFrames() const override { return 0; }
    std::int64_t read(std::int16_t*, std::int64_t) override { return 0; }
    bool seek(std::int64_t) override { return false; }

private:
    QString why_;
};

// Beside this module first (in lib/tovix/, or beside a portable copy of the program), then where
// the build put it. Null with `error` set when it cannot be loaded.
std::unique_ptr<MidiBackend> loadMidiBackend(QString* error) {
    QStringList candidates;
    Dl_info self{};
    if (::dladdr(reinterpret_cast<void*>(&tovix_new_audio_backends), &self) != 0 &&
        self.dli_fname) {
        candidates << QFileInfo(QFile::decodeName(self.dli_fname)).absolutePath() + '/' +
                          kMidiModuleName;
    }
#ifdef TOVIX_MIDI_MODULE
    candidates << QStringLiteral(TOVIX_MIDI_MODULE);
#endif
    QString why = QStringLiteral("%1 was not found").arg(kMidiModuleName);
    QString path;
    using Entry = MidiBackend* (*)();
    if (auto entry = reinterpret_cast<Entry>(
            LoadModuleEntry(candidates, "tovix_new_midi_backend", &path, &why))) {
        qCDebug(lcAudio) << "MIDI module" << path;
        return std::unique_ptr<MidiBackend>(entry());
    }
    *error = QStringLiteral("the MIDI synthesizer cannot be loaded (%1)").arg(why);
    return nullptr;
}

class ModuleBackends final : public AudioBackends {
public:
    std::unique_ptr<AudioSource> newFfmpegSource() override {
        return std::make_unique<FfmpegSource>();
    }

    std::unique_ptr<AudioSource> newMidiSource(const QStringList& soundFonts) override {
        std::lock_guard lock(midiMutex_);
        if (!midi_) {
            QString error;
            midi_ = loadMidiBackend(&error);
            if (!midi_)
                return std::make_unique<UnavailableSource>(error);
        }
        return midi_->newMidiSource(soundFonts);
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
    std::mutex midiMutex_; // the GUI thread and a playback thread preparing the next track
    std::unique_ptr<MidiBackend> midi_; // guarded by midiMutex_; loaded on the first MIDI file
    std::mutex mutex_;
    std::shared_ptr<PulseConnection> pulse_; // guarded by mutex_
};

} // namespace

} // namespace audio

extern "C" __attribute__((visibility("default"))) audio::AudioBackends* tovix_new_audio_backends() {
    return new audio::ModuleBackends;
}
