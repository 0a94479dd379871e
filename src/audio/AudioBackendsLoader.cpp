/*
 * Finds and loads the engine module and decides which sources try a file. loadAudioBackends
 * resolves the module's entry point and wraps the backend it returns, while openSource walks
 * SourcesToTry's order and keeps the first source whose open() succeeds.
 */
#include "audio/AudioBackends.h"

#include "audio/AudioLog.h"
#include "framework/ModuleEntry.h"
#include "playlist/PathRules.h"

#include <QFile>
#include <QFileInfo>

namespace audio {

namespace {

constexpr const char* kModuleName = "libtovix_audio.so";

// Where the program looks for it (ProgramModuleCandidates), then where the build put it (tests
// and benchmarks run from other folders).
QStringList moduleCandidates() {
    // The program's own places come first; the build's path, when defined, is tried last.
    QStringList out = ProgramModuleCandidates(QLatin1String(kModuleName));
#ifdef TOVIX_AUDIO_MODULE
    out << QStringLiteral(TOVIX_AUDIO_MODULE);
#endif
    return out;
}

} // namespace

std::vector<SourceKind> SourcesToTry(const QByteArray& path) {
    // Uppercased so any case matches: "song.Mid" gives ".MID" and goes to the MIDI source alone.
    const QByteArray ext = UpperAscii(ExtensionOf(path));
    if (ext == ".MID" || ext == ".MIDI" || ext == ".RMI")
        return {SourceKind::Midi};
    return {SourceKind::Mp3, SourceKind::Wav, SourceKind::Ffmpeg};
}

std::unique_ptr<AudioSource>
AudioBackends::openSource(const TrackFile& file, const QStringList& soundFonts, QString* error) {
    for (const SourceKind kind : SourcesToTry(file.path())) {
        std::unique_ptr<AudioSource> source = newSource(kind, soundFonts);
        *error = source->open(file);
        if (error->isEmpty())
            return source;
    }
    return nullptr;
}

std::unique_ptr<AudioBackends> loadAudioBackends(QString* error, const QString& module) {
    QString why = QStringLiteral("%1 was not found").arg(module.isEmpty() ? kModuleName : module);
    QString path;
    using Entry = AudioBackends* (*)();
    // A given module is the only candidate tried.
    const QStringList candidates = module.isEmpty() ? moduleCandidates() : QStringList{module};
    if (auto entry = reinterpret_cast<Entry>(
            LoadModuleEntry(candidates, "tovix_new_audio_backends", &path, &why))) {
        qCDebug(lcAudio) << "engine module" << path;
        // The returned backend is owned from here on.
        return std::unique_ptr<AudioBackends>(entry());
    }
    *error = QStringLiteral("the audio engine cannot be loaded (%1)").arg(why);
    return nullptr;
}

} // namespace audio
