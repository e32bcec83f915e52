/*
 * Turns Win32 error codes into French words for the user, mostly by mapping each to the nearest
 * errno value and letting FailureInUserWords phrase it, so several codes share one wording.
 */
#include <windows.h>

#include <cerrno>

#include "base/failure_words.h"
#include "base/win32_error_words.h"

namespace sorvane {

bool IsHeldOpenError(unsigned long error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_USER_MAPPED_FILE;
}

QString Win32FailureInUserWords(unsigned long error) {
  // Tested first because the switch has no case for these codes; they would otherwise show only a
  // number.
  if (IsHeldOpenError(error)) return QStringLiteral("le fichier est ouvert par un autre programme");
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return FailureInUserWords(ENOENT);
    case ERROR_DIRECTORY:
      return FailureInUserWords(ENOTDIR);
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
      return FailureInUserWords(EACCES);
    case ERROR_WRITE_PROTECT:
      return FailureInUserWords(EROFS);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return FailureInUserWords(ENOSPC);
    case ERROR_CRC:
    case ERROR_IO_DEVICE:
    case ERROR_NOT_READY:
      return FailureInUserWords(EIO);
    case ERROR_FILE_TOO_LARGE:
      return FailureInUserWords(EFBIG);
    case ERROR_FILENAME_EXCED_RANGE:
    // Despite its name, Windows describes this code as a file name that is too long.
    case ERROR_BUFFER_OVERFLOW:
      return FailureInUserWords(ENAMETOOLONG);
    case ERROR_CANT_RESOLVE_FILENAME:
      return FailureInUserWords(ELOOP);
    default:
      // Unmapped codes keep their number: 1450 gives "erreur du système n° 1450", and 0 is not
      // special.
      return QStringLiteral("erreur du système n° %1").arg(error);
  }
}

}  // namespace sorvane
