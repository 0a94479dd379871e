#pragma once
// `tovix --help`: prints the manual page (resources/man/tovix.1, compiled into the program) as
// plain text and ends, without a window or a display.
#include <QString>

// The manual page's text as a terminal shows it, from the few roff requests the page uses:
// .TH (dropped), .SH (a heading at the margin), .PP and .br (a paragraph, a line break), .TP
// (a tag at the margin, its text indented), .B, .I, .BR, .IR, .RI (their words, joined as the
// request says) and the font escapes \fB, \fI, \fR, \fP (dropped), \- and \e. Text lines are
// kept as they are written, indented by 7 spaces.
QString ManPageAsText(const QString& roff);

// When the first argument is "--help": prints the page to standard output and returns true
// (the program then ends with status 0). False otherwise, with nothing printed.
bool PrintHelpIfAsked(int argc, char** argv);
