// The reason of a failed Windows call in a user's words, in the words of
// failure_words.h: the Win32 error codes of file operations mapped onto the
// same French sentences as their Unix counterparts.
//   Win32FailureInUserWords(ERROR_DISK_FULL) == "le disque est plein"
//   Win32FailureInUserWords(ERROR_SHARING_VIOLATION)
//       == "le fichier est ouvert par un autre programme"
// Windows only: used by the Windows sides of the platform services.
#pragma once

#include <QString>

namespace sorvane {

QString Win32FailureInUserWords(unsigned long error);

// True for the errors of a file that another program holds open (sharing
// or lock violation): worth a short wait and another try.
bool IsHeldOpenError(unsigned long error);

}  // namespace sorvane
