#pragma once
// Loading one of the engine's modules: the program loads the audio module, the audio module the
// MIDI module. Header-only, so that each binary has its own copy.
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <dlfcn.h>

namespace audio {

// The entry point `entry` of the first of `candidates` that exists and loads, with `loaded` set
// to its path; null with `why` set to the last reason otherwise. A loaded module is never
// closed: what it made may live until the program ends.
inline void* LoadModuleEntry(const QStringList& candidates, const char* entry, QString* loaded,
                             QString* why) {
    for (const QString& path : candidates) {
        if (!QFileInfo::exists(path))
            continue;
        void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        void* found = handle ? ::dlsym(handle, entry) : nullptr;
        if (!found) {
            *why = QString::fromLocal8Bit(::dlerror());
            continue;
        }
        *loaded = path;
        return found;
    }
    return nullptr;
}

} // namespace audio
