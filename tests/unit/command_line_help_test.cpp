// `tovix --help` prints the manual page as text: the roff requests the page uses, rendered.
#include "desktop/CommandLineHelp.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(CommandLineHelp, RendersTheRequestsThePageUses) {
    // The sample uses a comment, a quoted .SH title, .TP with .B tags, .br, .PP, font escapes, the
    // \- and \e escapes and .BR.
    const QString roff = QStringLiteral(R"(.TH TOVIX 1 "December 2026" "Tovix 1.01" "User Commands"
.\" a comment
.SH NAME
tovix \- small player
.SH SYNOPSIS
\fBtovix\fR [\fIFILE\fR...]
.br
\fBtovix \-\-help\fR
.PP
Second paragraph.
.SH "KEYS AND MORE"
.TP
.B P, A, S
Play, Pause, Stop.
.TP
.B Tab
Moves on.
.PP
\fBplayerctl\fR(1) and
.BR tovix (1),
\e done
)");
    // Headings sit flush left and body text seven spaces in; a .TP paragraph's text is fourteen
    // in, .TH and the comment vanish, and .BR joins its words with no space.
    EXPECT_EQ(ManPageAsText(roff).toStdString(), R"(NAME
       tovix - small player

SYNOPSIS
       tovix [FILE...]
       tovix --help

       Second paragraph.

KEYS AND MORE
       P, A, S
              Play, Pause, Stop.

       Tab
              Moves on.

       playerctl(1) and
       tovix(1),
       \ done
)");
}

TEST(CommandLineHelp, ThePageInTheProgramHasItsSections) {
    // The page is read from the Qt resource, so this fails if it is not built into the program.
    QFile page(QStringLiteral(":/man/tovix.1"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString text = ManPageAsText(QString::fromUtf8(page.readAll()));
    for (const char* heading :
         {"\nNAME\n", "\nSYNOPSIS\n", "\nDESCRIPTION\n", "\nOPTIONS\n", "\nKEYS\n", "\nFILES\n"}) {
        // A newline is put in front so that a heading on the text's first line still matches a
        // pattern that begins with one.
        EXPECT_TRUE(QString(QLatin1Char('\n') + text).contains(QLatin1String(heading))) << heading;
    }
    // No font escape and no line starting with a request may survive rendering.
    EXPECT_FALSE(text.contains(QLatin1String("\\f")));
    EXPECT_FALSE(text.contains(QLatin1String("\n.")));
}

} // namespace
