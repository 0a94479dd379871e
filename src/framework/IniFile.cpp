#include "framework/IniFile.h"

#include "framework/IntegerText.h"

namespace {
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
    const qsizetype close = text.indexOf(']');
    return trimmed(close < 0 ? text.sliced(1) : text.sliced(1, close - 1));
}

// The key of a "Key=Value" line, or nullopt when the line has no "=".
std::optional<QByteArrayView> keyName(QByteArrayView line) {
    const qsizetype equals = line.indexOf('=');
    if (equals < 0) {
        return std::nullopt;
    }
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
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (end < 0) {
            end = bytes.size();
        }
        if (end > start && bytes[end - 1] == '\r') {
            --end;
        }
        document.lines_.append(bytes.sliced(start, end - start).toByteArray());
        start = next;
    }
    return document;
}

QByteArray IniDocument::toBytes() const {
    qsizetype size = 0;
    for (const QByteArray& line : lines_) {
        size += line.size() + 2;
    }
    QByteArray bytes;
    bytes.reserve(size + 3);
    if (byteOrderMark_) {
        bytes += "\xEF\xBB\xBF";
    }
    for (const QByteArray& line : lines_) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

qsizetype IniDocument::findSection(QByteArrayView section) const {
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const std::optional<QByteArrayView> name = sectionName(lines_[i]);
        if (name && sameName(*name, section)) {
            return i;
        }
    }
    return -1;
}

qsizetype IniDocument::findKey(qsizetype header, QByteArrayView key) const {
    for (qsizetype i = header + 1; i < lines_.size() && !sectionName(lines_[i]); ++i) {
        const std::optional<QByteArrayView> name = keyName(lines_[i]);
        if (name && sameName(*name, key)) {
            return i;
        }
    }
    return -1;
}

std::optional<QByteArray> IniDocument::readString(QByteArrayView section,
                                                  QByteArrayView key) const {
    const qsizetype header = findSection(section);
    if (header < 0) {
        return std::nullopt;
    }
    const qsizetype at = findKey(header, key);
    if (at < 0) {
        return std::nullopt;
    }
    const QByteArray& line = lines_[at];
    QByteArrayView value = trimmed(QByteArrayView(line).sliced(line.indexOf('=') + 1));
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
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniDocument::writeString(QByteArrayView section, QByteArrayView key, QByteArrayView value) {
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '\r' || value[i] == '\n') {
            value = value.first(i);
            break;
        }
    }

    const qsizetype header = findSection(section);
    if (header < 0) {
        lines_.append('[' + section.toByteArray() + ']');
        lines_.append(key.toByteArray() + '=' + value.toByteArray());
        return;
    }
    const qsizetype at = findKey(header, key);
    if (at >= 0) {
        const QByteArrayView oldKey = *keyName(lines_[at]);
        lines_[at] = oldKey.toByteArray() + '=' + value.toByteArray();
        return;
    }
    qsizetype insertAt = header + 1;
    for (qsizetype i = header + 1; i < lines_.size() && !sectionName(lines_[i]); ++i) {
        if (!trimmed(lines_[i]).isEmpty()) {
            insertAt = i + 1;
        }
    }
    lines_.insert(insertAt, key.toByteArray() + '=' + value.toByteArray());
}

void IniDocument::writeInteger(QByteArrayView section, QByteArrayView key, std::int32_t value) {
    writeString(section, key, QByteArray::number(value));
}

void IniDocument::writeBool(QByteArrayView section, QByteArrayView key, bool value) {
    writeString(section, key, value ? "1" : "0");
}
