#pragma once
// Loading one of the program's modules: the program loads the audio module and the tags module,
// the audio module the FFmpeg and MIDI modules. Header-only, so that each binary has its own
// copy.
#include "framework/InstallLayout.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <dlfcn.h>

// Where the program looks for its module `name`: beside the running executable first (the
// program as built, or a portable copy), then in lib/tovix/ of the installation whose bin/
// holds it (cmake --install, the package).
inline QStringList ProgramModuleCandidates(const QString& name) {
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    const QString exeDir = QFileInfo(exe.symLinkTarget()).absolutePath();
    return {exeDir + QLatin1Char('/') + name,
            InstalledModuleFolder(exeDir) + QLatin1Char('/') + name};
}

// The entry point `entry` of the first of `candidates` that exists, with `loaded` set to its
// path; null with `why` set to the reason when none exists or the first that exists does not
// load: a broken module is said, not passed over for another copy. A loaded module is never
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
            return nullptr;
        }
        *loaded = path;
        return found;
    }
    return nullptr;
}
