// Text for a person at a terminal: whether a standard stream is shown on
// one, and the bytes that show a text there.
//
// A result file's bytes are Windows-1252; a terminal in UTF-8 would show
// "r�tractation". What a program writes for a terminal goes through
// TerminalBytes; what goes to a file or a pipe keeps its own bytes.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdio>

namespace sorvane {

// Whether `stream` (standard output or standard error) is shown on a
// terminal: on Unix a tty, on Windows a console (a file, a pipe or the NUL
// device is none).
bool IsTerminal(std::FILE* stream);

// `text` as the terminal shows it. On Unix, in the codeset of the locale
// that the environment names (LC_ALL, LC_CTYPE, LANG), UTF-8 when it names
// none (the C locale, or a locale not installed); a character the codeset
// lacks becomes its nearest form or "?". On Windows, in the console's output
// code page. A byte kept from a file name (U+DC80..U+DCFF,
// system_file_name.h) is written as that byte, as the name's own.
QByteArray TerminalBytes(const QString& text);

// `text` on `stream`: TerminalBytes on a terminal, otherwise the bytes
// SystemFileName gives (UTF-8 on Unix, a file name's bytes kept).
void WriteText(std::FILE* stream, const QString& text);

#ifndef _WIN32
// The conversion behind TerminalBytes on Unix, for a codeset given by its
// iconv name ("ISO-8859-15"); UTF-8 when iconv does not know it.
QByteArray TextInCodeset(const QString& text, const QByteArray& codeset);
#endif

}  // namespace sorvane
