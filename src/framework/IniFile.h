#pragma once
// The settings file's INI rules, as pure functions over bytes (no file access):
// - lines are "[Section]" headers and "Key=Value" entries; a file is written with CR LF after
//   every line, and LF or CR LF are both read (after a UTF-8 byte order mark, if any);
// - section and key names match without regard to case; the first matching section and the
//   first matching key in it count;
// - reading drops spaces and tabs around a value, then one matching pair of single or double
//   quotes around it, and cuts it to its first 2047 bytes; a key with nothing after "=" reads
//   as an empty text, a missing key (or section) as nothing;
// - writing replaces the value of a key that is there on its own line, puts a new key after
//   the last non-blank line of its section and a missing section at the end of the file; every
//   other line stays as it was. A value is written up to its first line break, so a value
//   can never add lines of its own.
// Texts are bytes, kept unchanged.
#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <optional>

class IniDocument {
public:
    static constexpr qsizetype kMaxValueLength = 2047;

    IniDocument() = default;
    static IniDocument parse(QByteArrayView bytes);
    // Every line followed by CR LF.
    QByteArray toBytes() const;

    std::optional<QByteArray> readString(QByteArrayView section, QByteArrayView key) const;
    // The integer rule (IntegerText.h); `fallback` for a missing key or a value that fails it.
    std::int32_t readInteger(QByteArrayView section, QByteArrayView key,
                             std::int32_t fallback) const;
    // An integer whose default is 1 or 0; anything but 0 is true.
    bool readBool(QByteArrayView section, QByteArrayView key, bool fallback) const;

    void writeString(QByteArrayView section, QByteArrayView key, QByteArrayView value);
    void writeInteger(QByteArrayView section, QByteArrayView key, std::int32_t value);
    void writeBool(QByteArrayView section, QByteArrayView key, bool value);

private:
    // Where a key was looked for in a section.
    struct KeySearch {
        qsizetype lineBegin = -1; // the key's line, when found: its first byte...
        qsizetype lineEnd = -1;   // ...and its end (its line feed)
        qsizetype insertAt = -1;  // where a new key goes: after the section's last non-blank line
    };
    // The offset just after the first header line of `section`, or -1.
    qsizetype findSection(QByteArrayView section) const;
    // The first line of `key` in the section whose body starts at `body`.
    KeySearch findKey(qsizetype body, QByteArrayView key) const;

    // The lines, each ended by one line feed (a carriage return before it dropped). One
    // block, so that a file of millions of short lines costs no more than its own size.
    QByteArray text_;
    // The file began with a UTF-8 byte order mark: it is written back, so that what follows
    // it keeps its meaning (a second mark stays part of the first line).
    bool byteOrderMark_ = false;
};
