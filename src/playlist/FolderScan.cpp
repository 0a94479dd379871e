/*
 * Wraps the POSIX path and directory calls the playlist needs, on raw byte paths: classifying a
 * path, listing a folder's matching entries in natural order, resolving a folder to its absolute
 * form, and reading the working directory. Paths holding a NUL byte are refused up front, since
 * the C calls would see only the part before it.
 */
#include "playlist/FolderScan.h"

#include "playlist/NaturalOrder.h"
#include "playlist/PathRules.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lets unique_ptr close the directory stream on every return path.
struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// Whether a listed entry leads somewhere: only symbolic links need a look.
bool leadsSomewhere(const QByteArray& fullPath, unsigned char type) {
    // Entries reported as any other kind are accepted without a system call; only links and
    // entries of unknown kind are looked at.
    if (type != DT_LNK && type != DT_UNKNOWN) {
        return true;
    }
    struct stat target {};
    if (stat(fullPath.constData(), &target) == 0) {
        return true;
    }
    // A link that leads nowhere is left out; an unreadable entry of unknown kind is kept,
    // as it is listed.
    struct stat self {};
    return type == DT_UNKNOWN && lstat(fullPath.constData(), &self) == 0 && !S_ISLNK(self.st_mode);
}

} // namespace

PathType PathKind(const QByteArray& path) {
    struct stat info {};
    if (path.isEmpty() || path.contains('\0') || stat(path.constData(), &info) != 0) {
        return PathType::Nothing;
    }
    return S_ISDIR(info.st_mode) ? PathType::Folder : PathType::File;
}

void AddMatchingFiles(QList<QByteArray>& list, const QByteArray& folder, QByteArrayView pattern) {
    if (folder.contains('\0')) {
        return;
    }
    const std::unique_ptr<DIR, DirCloser> dir(opendir(folder.isEmpty() ? "." : folder.constData()));
    if (!dir) {
        return;
    }
    QList<QByteArray> names;
    while (const dirent* entry = readdir(dir.get())) {
        const QByteArrayView name(entry->d_name);
        if (name == "." || name == ".." || !MatchesPattern(name, pattern)) {
            continue;
        }
        // The name is appended directly to folder, which is why folder must end in '/'.
        if (leadsSomewhere(folder + name.toByteArray(), entry->d_type)) {
            names.append(name.toByteArray());
        }
    }
    std::sort(names.begin(), names.end(),
              [](const QByteArray& a, const QByteArray& b) { return NaturalNameLess(a, b); });
    list.reserve(list.size() + names.size());
    for (const QByteArray& name : names) {
        list.append(folder + name);
    }
}

std::optional<QByteArray> ResolvedFolder(const QByteArray& folder) {
    if (folder.isEmpty() || folder.contains('\0')) {
        return std::nullopt;
    }
    const std::unique_ptr<char, decltype(&std::free)> resolved(
        realpath(folder.constData(), nullptr), &std::free);
    if (!resolved) {
        return std::nullopt;
    }
    QByteArray path(resolved.get());
    if (PathKind(path) != PathType::Folder) {
        return std::nullopt;
    }
    return path;
}

QByteArray CurrentDirectory() {
    QByteArray buffer(PATH_MAX, '\0');
    // getcwd fails with ERANGE while the buffer is too small, so it doubles until the path fits;
    // any other failure gives an empty result.
    while (getcwd(buffer.data(), std::size_t(buffer.size())) == nullptr) {
        if (errno != ERANGE) {
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
    // Copies up to the first NUL, dropping the unused rest of the buffer.
    return QByteArray(buffer.constData());
}
