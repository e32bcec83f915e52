// The reason of a failed file operation in a user's words, in French, for
// the messages the user reads ("… n'a pas pu être écrit : le disque est
// plein."). From the system's error number:
//   FailureInUserWords(ENOENT) == "le dossier ou le fichier n'existe pas"
//   FailureInUserWords(ENOSPC) == "le disque est plein"
//   FailureInUserWords(0)      == "erreur inconnue"
#pragma once

#include <QString>

namespace sorvane {

QString FailureInUserWords(int error_number);

// What stands at a path where a file would be replaced, when it is not
// replaced (file_replacement.h), in the same words:
//   FailureInUserWords(UnreplacedFile::kSymbolicLink)
//       == "c'est un lien symbolique, pas un fichier"
enum class UnreplacedFile {
  kSymbolicLink,      // never followed, never replaced
  kOtherUsersFile,    // a file that belongs to another user
  kChangedMeanwhile,  // something else took the file's place while it was written
  kNamedPipe,         // a FIFO, where only a regular file may be
  kDevice,            // a device, where only a regular file may be
  kSocket,            // a socket, where only a regular file may be
};
QString FailureInUserWords(UnreplacedFile what);

}  // namespace sorvane
