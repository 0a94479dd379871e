#include "audio/AudioBackends.h"

#include "audio/AudioLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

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
    out << QDir::cleanPath(exeDir + QStringLiteral("/../lib/tovix/") + kModuleName);
#ifdef TOVIX_AUDIO_MODULE
    out << QStringLiteral(TOVIX_AUDIO_MODULE);
#endif
    return out;
}

} // namespace

std::unique_ptr<AudioBackends> loadAudioBackends(QString* error) {
    QString why = QStringLiteral("%1 was not found").arg(kModuleName);
    for (const QString& path : moduleCandidates()) {
        if (!QFileInfo::exists(path))
            continue;
        // Never closed: sources and sinks made by it may live until the program ends.
        void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            why = QString::fromLocal8Bit(::dlerror());
            continue;
        }
        using Entry = AudioBackends* (*)();
        auto entry = reinterpret_cast<Entry>(::dlsym(handle, "tovix_new_audio_backends"));
        if (!entry) {
            why = QString::fromLocal8Bit(::dlerror());
            continue;
        }
        qCDebug(lcAudio) << "engine module" << path;
        return std::unique_ptr<AudioBackends>(entry());
    }
    *error = QStringLiteral("the audio engine cannot be loaded (%1)").arg(why);
    return nullptr;
}

} // namespace audio
