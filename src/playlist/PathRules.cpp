/*
 * Byte-level helpers for playlist paths: folder, name and extension parts, the action a path gets
 * from its upper-cased extension, glob matching for folder scans, purely textual path cleaning,
 * and turning "file:" URLs into local paths. A URL, whether a single argument or a line of a
 * dropped uri-list, goes through localPathOfUrl. It checks the scheme, cuts any query or fragment,
 * checks the host, then percent-decodes the rest. Case is folded everywhere by upper(), which
 * touches only a to z.
 */
#include "playlist/PathRules.h"

#include "framework/IntegerText.h"

#include <algorithm>

namespace {

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// Percent-decoding; a '%' not followed by two hex digits stays as it is.
QByteArray percentDecoded(QByteArrayView text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "%2F" becomes '/', while "%zz" or a '%' among the last two bytes is copied unchanged.
        if (text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
            HexDigitValue(text[i + 2]) >= 0) {
            out.append(char(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2])));
            i += 2;
        } else {
            out.append(text[i]);
        }
    }
    return out;
}

bool equalsIgnoringCase(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i])) {
            return false;
        }
    }
    return true;
}

QByteArrayView trimmed(QByteArrayView line) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!line.isEmpty() && blank(line.front())) {
        line = line.sliced(1);
    }
    while (!line.isEmpty() && blank(line.back())) {
        line.chop(1);
    }
    return line;
}

// The local path a "file:" URL names, or an empty array.
QByteArray localPathOfUrl(QByteArrayView url, QByteArrayView hostName) {
    constexpr QByteArrayView scheme = "file:";
    if (url.size() < scheme.size() || !equalsIgnoringCase(url.first(scheme.size()), scheme)) {
        return {};
    }
    QByteArrayView rest = url.sliced(scheme.size());
    // A query or fragment is not part of the path (a '?' or '#' in a name arrives encoded).
    const qsizetype end = std::min(rest.indexOf('?') < 0 ? rest.size() : rest.indexOf('?'),
                                   rest.indexOf('#') < 0 ? rest.size() : rest.indexOf('#'));
    rest = rest.first(end);
    if (rest.startsWith("//")) {
        rest = rest.sliced(2);
        const qsizetype slash = rest.indexOf('/');
        if (slash < 0) {
            return {};
        }
        const QByteArrayView host = rest.first(slash);
        if (!host.isEmpty() && !equalsIgnoringCase(host, "localhost") &&
            (hostName.isEmpty() || !equalsIgnoringCase(host, hostName))) {
            return {};
        }
        rest = rest.sliced(slash);
    }
    // This rejects relative forms such as "file:x" but accepts "file:/x", which has no authority
    // part.
    if (!rest.startsWith('/')) {
        return {};
    }
    QByteArray path = percentDecoded(rest);
    if (path.contains('\0')) {
        return {};
    }
    return path;
}

} // namespace

QByteArray FileNamePart(const QByteArray& path) {
    // lastIndexOf gives -1 without a '/', so the slice starts at 0 and the whole path is returned.
    return path.sliced(path.lastIndexOf('/') + 1);
}

QByteArray FolderPart(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) {
        return {};
    }
    // The root keeps its separator: nothing but '/' stands before the last one.
    const bool root =
        std::all_of(path.begin(), path.begin() + slash, [](char c) { return c == '/'; });
    // "/a/b" gives "/a". "/x" has slash 0, and all_of over the empty range is true, so it gives
    // "/".
    return path.first(root ? slash + 1 : slash);
}

QByteArray ExtensionOf(const QByteArray& path) {
    const qsizetype nameStart = path.lastIndexOf('/') + 1;
    const qsizetype dot = path.lastIndexOf('.');
    // A dot standing before the file-name part belongs to a folder, so "/a.b/c" has no extension,
    // while "/a/.rc" gives ".rc".
    return dot >= nameStart ? path.sliced(dot) : QByteArray();
}

QByteArray UpperAscii(QByteArray text) {
    for (char& c : text) {
        c = upper(c);
    }
    return text;
}

PathAction ActionForPath(const QByteArray& path) {
    const QByteArray extension = UpperAscii(ExtensionOf(path));
    if (extension == ".TVX") {
        return PathAction::ReadPlaylist;
    }
    for (const char* media : kMediaExtensions) {
        if (extension == '.' + UpperAscii(media)) {
            return PathAction::AddRow;
        }
    }
    return PathAction::Refuse;
}

bool MatchesPattern(QByteArrayView name, QByteArrayView pattern) {
    // Greedy match with one back-track point: the last '*' seen and where it resumed.
    qsizetype n = 0;
    qsizetype p = 0;
    qsizetype starP = -1;
    qsizetype starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // The star first matches an empty run; starN remembers where the name stood.
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || upper(pattern[p]) == upper(name[n]))) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            // Backtrack: the last star absorbs one more name byte. For "a*c" against "abc", the
            // 'b' fails against 'c' and is then taken by the star.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left at the pattern's end match the empty rest.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

QByteArray JoinPath(const QByteArray& folder, const QByteArray& name) {
    if (folder.endsWith('/')) {
        return folder + name;
    }
    return folder + '/' + name;
}

QByteArray CleanAbsolutePath(const QByteArray& path, const QByteArray& currentDirectory) {
    // A ".." at the root is dropped, so "/../x" gives "/x". Empty parts from "//" are skipped. The
    // result always starts with '/', never ends with one unless it is "/" itself.
    const QByteArray full = path.startsWith('/') ? path : JoinPath(currentDirectory, path);
    QList<QByteArray> parts;
    for (const QByteArray& part : full.split('/')) {
        if (part.isEmpty() || part == ".") {
            continue;
        }
        if (part == "..") {
            if (!parts.isEmpty()) {
                parts.removeLast();
            }
            continue;
        }
        parts.append(part);
    }
    return '/' + parts.join('/');
}

QByteArray ArgumentPath(const QByteArray& argument, QByteArrayView hostName) {
    QByteArray path = localPathOfUrl(argument, hostName);
    // A rejected URL, such as one with a remote host, is also passed on unchanged as a path.
    return path.isEmpty() ? argument : path;
}

QList<QByteArray> LocalPathsOfUriList(QByteArrayView uriList, QByteArrayView hostName) {
    QList<QByteArray> paths;
    qsizetype start = 0;
    // Using <= means a last line without '\n' is still read. Text ending in '\n' gives one more,
    // empty line, which is skipped.
    while (start <= uriList.size()) {
        qsizetype end = uriList.indexOf('\n', start);
        if (end < 0) {
            end = uriList.size();
        }
        // Trimming also drops the '\r' of CRLF line ends.
        const QByteArrayView line = trimmed(uriList.sliced(start, end - start));
        start = end + 1;
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        QByteArray path = localPathOfUrl(line, hostName);
        if (!path.isEmpty()) {
            paths.append(std::move(path));
        }
    }
    return paths;
}
