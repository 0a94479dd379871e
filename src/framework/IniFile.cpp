/*
 * Reads and edits INI text while keeping every line it does not touch, comments and order
 * included. parse() turns the bytes into one buffer whose lines each end in a single '\n', with
 * carriage returns dropped and a leading UTF-8 byte order mark remembered; toBytes() restores CRLF
 * endings and the mark. Lookups find the section header without regard to case, then the key among
 * that section's lines up to the next header, and writes edit the buffer in place.
 */
#include "framework/IniFile.h"

#include "framework/IntegerText.h"

namespace {
// Only spaces and tabs count as blanks; other whitespace stays part of names and values.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

QByteArrayView trimmed(QByteArrayView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    return text.sliced(begin, end - begin);
}

// The name of a "[Section]" line, or nullopt for any other line.
std::optional<QByteArrayView> sectionName(QByteArrayView line) {
    const QByteArrayView text = trimmed(line);
    if (text.isEmpty() || text[0] != '[') {
        return std::nullopt;
    }
    // A header without ']' takes the rest of the line as its name, so "[Main" gives "Main"; text
    // after ']' is ignored.
    const qsizetype close = text.indexOf(']');
    return trimmed(close < 0 ? text.sliced(1) : text.sliced(1, close - 1));
}

// The key of a "Key=Value" line, or nullopt when the line has no "=".
std::optional<QByteArrayView> keyName(QByteArrayView line) {
    const qsizetype equals = line.indexOf('=');
    if (equals < 0) {
        return std::nullopt;
    }
    // The trimmed text before the first '=', so " Size = 3" gives "Size".
    return trimmed(line.first(equals));
}

bool sameName(QByteArrayView a, QByteArrayView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

IniDocument IniDocument::parse(QByteArrayView bytes) {
    IniDocument document;
    // A UTF-8 byte order mark, as some editors put there, is not part of the first line.
    document.byteOrderMark_ = bytes.startsWith("\xEF\xBB\xBF");
    qsizetype start = document.byteOrderMark_ ? 3 : 0;
    document.text_.reserve(bytes.size() - start + 1);
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (end < 0) {
            end = bytes.size();
        }
        // Only a '\r' right before the line end is dropped: "a\r\nb" becomes "a\nb\n".
        if (end > start && bytes[end - 1] == '\r') {
            --end;
        }
        document.text_.append(bytes.sliced(start, end - start));
        document.text_.append('\n');
        start = next;
    }
    return document;
}

QByteArray IniDocument::toBytes() const {
    const qsizetype lines = text_.count('\n');
    QByteArray bytes;
    // One extra byte per line for the '\r' and three for the byte order mark.
    bytes.reserve(text_.size() + lines + 3);
    if (byteOrderMark_) {
        bytes += "\xEF\xBB\xBF";
    }
    qsizetype start = 0;
    for (qsizetype end = text_.indexOf('\n'); end >= 0; end = text_.indexOf('\n', start)) {
        bytes.append(QByteArrayView(text_).sliced(start, end - start));
        bytes += "\r\n";
        start = end + 1;
    }
    return bytes;
}

qsizetype IniDocument::findSection(QByteArrayView section) const {
    const QByteArrayView text(text_);
    // No '\n' search here fails: parse() and the writes keep every line of text_ ending in '\n'.
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype end = text.indexOf('\n', start);
        const std::optional<QByteArrayView> name = sectionName(text.sliced(start, end - start));
        if (name && sameName(*name, section)) {
            // The first matching header wins; the result is the offset of the line after it.
            return end + 1;
        }
        start = end + 1;
    }
    return -1;
}

// insertAt ends just after the section's last non-blank line, so a new key follows the existing
// ones and precedes blank separator lines; an empty section gives the line after the header.
IniDocument::KeySearch IniDocument::findKey(qsizetype body, QByteArrayView key) const {
    const QByteArrayView text(text_);
    KeySearch search;
    search.insertAt = body;
    for (qsizetype start = body; start < text.size();) {
        const qsizetype end = text.indexOf('\n', start);
        const QByteArrayView line = text.sliced(start, end - start);
        if (sectionName(line)) {
            break;
        }
        const std::optional<QByteArrayView> name = keyName(line);
        if (name && sameName(*name, key)) {
            search.lineBegin = start;
            search.lineEnd = end;
            return search;
        }
        if (!trimmed(line).isEmpty()) {
            search.insertAt = end + 1;
        }
        start = end + 1;
    }
    return search;
}

std::optional<QByteArray> IniDocument::readString(QByteArrayView section,
                                                  QByteArrayView key) const {
    const qsizetype body = findSection(section);
    if (body < 0) {
        return std::nullopt;
    }
    const KeySearch at = findKey(body, key);
    if (at.lineBegin < 0) {
        return std::nullopt;
    }
    const QByteArrayView line =
        QByteArrayView(text_).sliced(at.lineBegin, at.lineEnd - at.lineBegin);
    QByteArrayView value = trimmed(line.sliced(line.indexOf('=') + 1));
    // Quotes are removed only when both ends carry the same one: Name = "a b" gives a b, while "a
    // b' is kept as it is.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.sliced(1, value.size() - 2);
    }
    return value.first(std::min(value.size(), kMaxValueLength)).toByteArray();
}

std::int32_t IniDocument::readInteger(QByteArrayView section, QByteArrayView key,
                                      std::int32_t fallback) const {
    const std::optional<QByteArray> text = readString(section, key);
    if (!text) {
        return fallback;
    }
    return ParseIntegerText(*text).value_or(fallback);
}

bool IniDocument::readBool(QByteArrayView section, QByteArrayView key, bool fallback) const {
    // Any non-zero number reads as true: "2" gives true, "0" false.
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniDocument::writeString(QByteArrayView section, QByteArrayView key, QByteArrayView value) {
    // The value ends at its first CR or LF, so "a\nb" is written as "a" and the one-line-per-key
    // structure holds.
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '\r' || value[i] == '\n') {
            value = value.first(i);
            break;
        }
    }

    const qsizetype body = findSection(section);
    if (body < 0) {
        // A missing section goes at the end with its key; text_ is empty or ends in '\n', so the
        // header starts its own line.
        text_ += '[' + section.toByteArray() + "]\n" + key.toByteArray() + '=' +
                 value.toByteArray() + '\n';
        return;
    }
    const KeySearch at = findKey(body, key);
    if (at.lineBegin >= 0) {
        const QByteArrayView line =
            QByteArrayView(text_).sliced(at.lineBegin, at.lineEnd - at.lineBegin);
        // The key keeps its spelling from the file: "size = 3" set to 5 by key "Size" becomes
        // "size=5".
        const QByteArray replaced = keyName(line)->toByteArray() + '=' + value.toByteArray();
        text_.replace(at.lineBegin, at.lineEnd - at.lineBegin, replaced);
        return;
    }
    text_.insert(at.insertAt, key.toByteArray() + '=' + value.toByteArray() + '\n');
}

void IniDocument::writeInteger(QByteArrayView section, QByteArrayView key, std::int32_t value) {
    writeString(section, key, QByteArray::number(value));
}

void IniDocument::writeBool(QByteArrayView section, QByteArrayView key, bool value) {
    writeString(section, key, value ? "1" : "0");
}
