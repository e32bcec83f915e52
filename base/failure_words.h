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

}  // namespace sorvane
