/*
 * Serves `--help` by turning the built-in roff manual page into indented plain text and writing it
 * to standard output. words splits a request's arguments, plain strips font escapes, and
 * ManPageAsText walks the page line by line. It keeps two flags for the .TP tag and its indented
 * body, and puts blank lines between paragraphs.
 */
#include "desktop/CommandLineHelp.h"

#include <QFile>
#include <QStringList>
#include <cstdio>
#include <cstring>

namespace {

// The left margin for text. A .TP item's body sits at twice this, 14 spaces.
constexpr int kIndent = 7;

// Escapes and font changes within a line.
QString plain(QString text) {
    // Font changes are removed outright, so "\fBtovix\fR" prints as "tovix".
    for (const char* font : {"\\fB", "\\fI", "\\fR", "\\fP"}) {
        text.remove(QLatin1String(font));
    }
    text.replace(QLatin1String("\\-"), QLatin1String("-"));
    text.replace(QLatin1String("\\&"), QString());
    text.replace(QLatin1String("\\e"), QLatin1String("\\"));
    return text;
}

// The arguments of a request: blank-separated words, a quoted one kept whole.
QStringList words(const QString& arguments) {
    QStringList result;
    QString word;
    bool quoted = false;
    bool inWord = false;
    // A quote toggles quoting and is itself dropped. `"a b" c` gives ["a b", "c"]. A bare `""`
    // still yields one empty word, since inWord is set.
    for (const QChar c : arguments) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inWord = true;
        } else if (c.isSpace() && !quoted) {
            if (inWord) {
                result.append(word);
                word.clear();
                inWord = false;
            }
        } else {
            word.append(c);
            inWord = true;
        }
    }
    if (inWord) {
        result.append(word);
    }
    return result;
}

} // namespace

QString ManPageAsText(const QString& roff) {
    QStringList out;
    bool tagNext = false;  // the line after .TP is the tag
    bool indented = false; // text of a .TP item sits deeper
    auto put = [&](const QString& text) {
        // The tag line after .TP stays at the margin. Later lines in the item sit at 14 until the
        // next .SH or .PP resets indented.
        const int indent = tagNext ? kIndent : (indented ? 2 * kIndent : kIndent);
        out.append(QString(indent, QLatin1Char(' ')) + text);
        tagNext = false;
    };
    // A blank line between paragraphs, none right after a heading (which sits at the margin).
    auto paragraph = [&] {
        // Headings are written without leading spaces, so a heading just before this call adds no
        // blank line, and neither does an empty output.
        if (!out.isEmpty() && out.constLast().startsWith(QLatin1Char(' '))) {
            out.append(QString());
        }
    };
    for (const QString& line : roff.split(QLatin1Char('\n'))) {
        // Empty text lines are skipped. Spacing comes only from paragraph requests.
        if (!line.startsWith(QLatin1Char('.'))) {
            if (!line.isEmpty()) {
                put(plain(line));
            }
            continue;
        }
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        // For ".SH NAME", space is 3, so the request is mid(1, 2) = "SH" and the arguments are
        // "NAME". ".br" has no space, and mid(1, -1) gives "br".
        const QString request = line.mid(1, space < 0 ? -1 : space - 1);
        const QString arguments = space < 0 ? QString() : line.mid(space + 1);
        if (request == QLatin1String("SH")) {
            paragraph();
            out.append(plain(words(arguments).join(QLatin1Char(' '))));
            indented = false;
        } else if (request == QLatin1String("PP") || request == QLatin1String("P") ||
                   request == QLatin1String("LP")) {
            paragraph();
            indented = false;
        } else if (request == QLatin1String("TP")) {
            paragraph();
            tagNext = true;
            indented = true;
        } else if (request == QLatin1String("B") || request == QLatin1String("I")) {
            put(plain(words(arguments).join(QLatin1Char(' '))));
        } else if (request == QLatin1String("BR") || request == QLatin1String("IR") ||
                   request == QLatin1String("RI") || request == QLatin1String("BI") ||
                   request == QLatin1String("IB") || request == QLatin1String("RB")) {
            // Alternating-font requests join their words with no space, so `.BR tovix (1)` prints
            // "tovix(1)".
            put(plain(words(arguments).join(QString())));
        }
        // Anything else (.TH, .br, comments) prints nothing.
    }
    // Drops trailing blank lines so the text ends with exactly one newline.
    while (!out.isEmpty() && out.constLast().isEmpty()) {
        out.removeLast();
    }
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool PrintHelpIfAsked(int argc, char** argv) {
    // Only the first argument is checked, so "tovix file --help" does not show help.
    if (argc < 2 || std::strcmp(argv[1], "--help") != 0) {
        return false;
    }
    QFile page(QStringLiteral(":/man/tovix.1"));
    if (!page.open(QIODevice::ReadOnly)) {
        std::fputs("tovix: the manual page is missing from the program\n", stderr);
        // Returns true even so: help was asked for, and the caller should end rather than start
        // the window.
        return true;
    }
    const QByteArray text = ManPageAsText(QString::fromUtf8(page.readAll())).toUtf8();
    // Written as UTF-8 bytes in a single call and flushed, since the program ends right after.
    std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout);
    std::fflush(stdout);
    return true;
}
