// The module's side of AudioBackends: the MP3 and WAV sources and PulseAudio behind the
// interface, FFmpeg's module (FfmpegModule.h) loaded on the first file that needs it, and the
// MIDI module (MidiBackend.h) on the first MIDI file.
#include "audio/AudioBackends.h"

#include "audio/AudioLog.h"
#include "audio/FfmpegModule.h"
#include "audio/MidiBackend.h"
#include "audio/MidiSynth.h"
#include "audio/Mpg123Source.h"
#include "audio/PulseConnection.h"
#include "audio/PulseSink.h"
#include "audio/SndfileSource.h"
#include "framework/ModuleEntry.h"

#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>
#include <mutex>

namespace audio {

namespace {

constexpr const char* kMidiModuleName = "libtovix_midi.so";
constexpr const char* kFfmpegModuleName = "libtovix_ffmpeg.so";

// A file for a module that cannot be loaded: its open() says why.
class UnavailableSource final : public AudioSource {
public:
    explicit UnavailableSource(QString why) : why_(std::move(why)) {}
    QString open(const TrackFile&) override { return why_; }
    PcmFormat format() const override { return {}; }
    std::int64_t lengthFrames() const override { return 0; }
    std::int64_t read(std::int16_t*, std::int64_t) override { return 0; }
    bool seek(std::int64_t) override { return false; }

private:
    QString why_;
};

// The entry point `entry` of the module `name` beside this one: in lib/tovix/ of the
// installation, beside a portable copy of the program, or in the build's folder, where the build
// puts every module. No other copy is tried, so that a module missing or broken in an
// installation is told as such rather than replaced by one of another build. Null with `why`
// set when it cannot be loaded.
void* loadBesideThisModule(const char* name, const char* entry, QString* why) {
    QStringList candidates;
    Dl_info self{};
    if (::dladdr(reinterpret_cast<void*>(&tovix_new_audio_backends), &self) != 0 &&
        self.dli_fname) {
        candidates << QFileInfo(QFile::decodeName(self.dli_fname)).absolutePath() + '/' + name;
    }
    // Named with the folder it was looked for in, so that the message tells where it is missing.
    *why = QStringLiteral("%1 was not found").arg(candidates.value(0, QLatin1String(name)));
    QString path;
    void* found = LoadModuleEntry(candidates, entry, &path, why);
    if (found)
        qCDebug(lcAudio) << "module" << path;
    return found;
}

class ModuleBackends final : public AudioBackends {
public:
    std::unique_ptr<AudioSource> newSource(SourceKind kind,
                                           const QStringList& soundFonts) override {
        switch (kind) {
        case SourceKind::Mp3:
            return std::make_unique<Mpg123Source>();
        case SourceKind::Wav:
            return std::make_unique<SndfileSource>();
        case SourceKind::Ffmpeg:
            return newFfmpegSource();
        case SourceKind::Midi:
            break;
        }
        return newMidiSource(soundFonts);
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
    std::unique_ptr<AudioSource> newFfmpegSource() {
        std::lock_guard lock(modulesMutex_);
        if (!ffmpeg_ && ffmpegError_.isEmpty()) {
            QString why;
            ffmpeg_ = reinterpret_cast<FfmpegSourceEntry>(
                loadBesideThisModule(kFfmpegModuleName, kFfmpegSourceEntry, &why));
            if (!ffmpeg_)
                ffmpegError_ = QStringLiteral("its decoder cannot be loaded (%1)").arg(why);
        }
        if (!ffmpeg_)
            return std::make_unique<UnavailableSource>(ffmpegError_);
        return std::unique_ptr<AudioSource>(ffmpeg_());
    }

    std::unique_ptr<AudioSource> newMidiSource(const QStringList& soundFonts) {
        std::lock_guard lock(modulesMutex_);
        if (!midi_) {
            QString why;
            using Entry = MidiBackend* (*)();
            auto entry = reinterpret_cast<Entry>(
                loadBesideThisModule(kMidiModuleName, "tovix_new_midi_backend", &why));
            if (!entry)
                return std::make_unique<UnavailableSource>(
                    QStringLiteral("the MIDI synthesizer cannot be loaded (%1)").arg(why));
            midi_.reset(entry());
        }
        return midi_->newMidiSource(soundFonts);
    }

    // The GUI thread and a playback thread preparing the next track load modules.
    std::mutex modulesMutex_;
    std::unique_ptr<MidiBackend> midi_; // guarded by modulesMutex_; loaded on the first MIDI file
    // Guarded by modulesMutex_: FFmpeg's source maker, loaded on the first file that needs it;
    // or why it cannot be loaded (tried once).
    FfmpegSourceEntry ffmpeg_ = nullptr;
    QString ffmpegError_;
    std::mutex mutex_;
    std::shared_ptr<PulseConnection> pulse_; // guarded by mutex_
};

} // namespace

} // namespace audio

extern "C" __attribute__((visibility("default"))) audio::AudioBackends* tovix_new_audio_backends() {
    return new audio::ModuleBackends;
}
