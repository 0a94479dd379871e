#pragma once
// The file-system look-ups of adding tracks, on paths as bytes (any bytes a name may hold).
// They never change the process's current directory.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>

// What a path names, following symbolic links.
enum class PathType {
    Nothing, // no such path, a broken link included
    File,    // anything that is not a folder
    Folder,
};
PathType PathKind(const QByteArray& path);

// Appends `folder` + the name of every entry of `folder` whose name matches `pattern`
// (MatchesPattern: without regard to case), in the order file managers list names
// (NaturalNameLess: without regard to case, numbers by value, "t2" before "t10"). Hidden
// entries and sub-folders count like files; sub-folders are not entered; "." and "..", and
// symbolic links that lead nowhere, are left out. `folder` ends in '/'. A folder that cannot
// be read adds nothing.
void AddMatchingFiles(QList<QByteArray>& list, const QByteArray& folder, QByteArrayView pattern);

// The absolute form of an existing folder, symbolic links resolved, or nothing when `folder`
// is not a folder that can be reached.
std::optional<QByteArray> ResolvedFolder(const QByteArray& folder);

// The process's current directory (empty when it cannot be told, as when it was removed).
QByteArray CurrentDirectory();
