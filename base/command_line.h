// The program's command line and standard streams, the same on every
// platform for the command-line tools.
#pragma once

#include <QByteArray>
#include <QStringList>

#include "base/status.h"

namespace sorvane {

// The arguments after the program's name, as text. On Unix each is its own
// bytes decoded by FileNameFromSystem (system_file_name.h), so a file name
// in any encoding survives; on Windows they are the UTF-16 command line
// itself (GetCommandLineW), not `argv`, whose ANSI code page would lose
// every character outside it.
QStringList CommandLineArguments(int argc, char** argv);

// Makes standard output pass bytes unchanged: on Windows the C library
// would otherwise turn each line feed of a result file into CR LF. Nothing
// to do on Unix.
void KeepStandardOutputBytes();

// The bytes of the file `name` (a name of CommandLineArguments), or of
// standard input when `name` is "-", read to their end, unchanged (no line
// end translated on Windows). On failure the reason in French
// (failure_words.h): "le dossier ou le fichier n'existe pas".
StatusOr<QByteArray> ReadNamedInput(const QString& name);

}  // namespace sorvane
