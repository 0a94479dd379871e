#include "audio/AudioBackends.h"

#include "audio/AudioLog.h"
#include "audio/ModuleEntry.h"
#include "framework/InstallLayout.h"
#include "playlist/PathRules.h"

#include <QFile>
#include <QFileInfo>

namespace audio {

namespace {

constexpr const char* kModuleName = "libtovix_audio.so";

// Beside the running executable first (the program as built, or a portable copy), then in
// lib/tovix/ of the installation whose bin/ holds it (cmake --install, the package), then
// where the build put the module (tests and benchmarks run from other folders).
QStringList moduleCandidates() {
    QStringList out;
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    const QString exeDir = QFileInfo(exe.symLinkTarget()).absolutePath();
    out << exeDir + '/' + kModuleName;
    out << InstalledModuleFolder(exeDir) + '/' + kModuleName;
#ifdef TOVIX_AUDIO_MODULE
    out << QStringLiteral(TOVIX_AUDIO_MODULE);
#endif
    return out;
}

} // namespace

std::vector<SourceKind> SourcesToTry(const QByteArray& path) {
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
    const QStringList candidates = module.isEmpty() ? moduleCandidates() : QStringList{module};
    if (auto entry = reinterpret_cast<Entry>(
            LoadModuleEntry(candidates, "tovix_new_audio_backends", &path, &why))) {
        qCDebug(lcAudio) << "engine module" << path;
        return std::unique_ptr<AudioBackends>(entry());
    }
    *error = QStringLiteral("the audio engine cannot be loaded (%1)").arg(why);
    return nullptr;
}

} // namespace audio
