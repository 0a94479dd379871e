#pragma once
// Rules for the paths that enter the playlist, applied to the bytes the file system gives
// (UTF-8 on Linux, but any bytes are kept as they are): the file-name and folder parts, the
// extension test, the folder-scan patterns with our own case folding, and the URL lists that
// file managers drop. Pure: no file access.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <array>

// Everything after the last '/'; the whole path when it has none.
QByteArray FileNamePart(const QByteArray& path);

// Everything up to the last '/', without that '/' unless it is the root's own ("/x" gives "/",
// "//x" gives "//"). Empty when the path has no '/'.
QByteArray FolderPart(const QByteArray& path);

// The extension: from the last '.' of the file-name part, the dot included; empty when the
// file-name part has no dot.
QByteArray ExtensionOf(const QByteArray& path);

// Upper-cases the letters a to z; every other byte stays as it is.
QByteArray UpperAscii(QByteArray text);

// The media files the list takes, by their extension without the dot, in the order a folder
// scan adds them ("*.mp3" files first): a path with one of these, in any case, becomes a row.
inline constexpr std::array<const char*, 4> kMediaExtensions = {"mp3", "wav", "wma", "mid"};

// What adding a path to the list does, by its extension in any case: ".tvx" is read as a
// playlist file; one of kMediaExtensions becomes a row; anything else is refused.
enum class PathAction { ReadPlaylist, AddRow, Refuse };
PathAction ActionForPath(const QByteArray& path);

// Whether a file name matches a pattern: '*' stands for any run of bytes, '?' for one byte,
// and letters are compared without regard to case (a to z against A to Z only, so that a name
// in any encoding is compared byte for byte otherwise).
bool MatchesPattern(QByteArrayView name, QByteArrayView pattern);

// `folder` and `name` joined by exactly one '/'.
QByteArray JoinPath(const QByteArray& folder, const QByteArray& name);

// Makes `path` absolute against `currentDirectory` (when it does not start with '/') and
// removes "." parts, ".." parts and repeated separators, by the text alone.
QByteArray CleanAbsolutePath(const QByteArray& path, const QByteArray& currentDirectory);

// The local paths in a text/uri-list (one URL a line, '#' lines are comments): "file:" URLs
// whose host is empty, "localhost" or `hostName`, percent-decoded to the bytes they name, in
// the order given. Other URLs, remote hosts and paths holding a NUL byte are left out.
QList<QByteArray> LocalPathsOfUriList(QByteArrayView uriList, QByteArrayView hostName = {});

// A path handed to the program (a start-up argument, a URL to open): a local "file:" URL, as
// in the lists above, gives the path it names; anything else is taken as a path as it is.
QByteArray ArgumentPath(const QByteArray& argument, QByteArrayView hostName = {});
