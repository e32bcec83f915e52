/*
 * Maps a failure to a French phrase, chosen by system error number or by what stands at a path.
 * The phrases have no capital and no full stop, because callers such as FileReplacement::Fail put
 * them inside a sentence of their own.
 */
#include "base/failure_words.h"

#include <cerrno>

namespace sorvane {

QString FailureInUserWords(int error_number) {
  switch (error_number) {
    // Zero means no error was recorded: the Unix FileReplacement::Write clears errno first, so a
    // call with no file open ends here.
    case 0:
      return QStringLiteral("erreur inconnue");
    case ENOENT:
      return QStringLiteral("le dossier ou le fichier n'existe pas");
    case ENOTDIR:
      return QStringLiteral("le chemin passe par un fichier, pas par un dossier");
    case EISDIR:
      return QStringLiteral("c'est un dossier, pas un fichier");
    case EACCES:
    case EPERM:
      return QStringLiteral("l'accès est refusé");
    case EROFS:
      return QStringLiteral("le disque est protégé en écriture");
    // A used-up quota reads as a full disk; the guard is there because not every platform defines
    // EDQUOT.
    case ENOSPC:
#if defined(EDQUOT)
    case EDQUOT:
#endif
      return QStringLiteral("le disque est plein");
    case EIO:
      return QStringLiteral("le disque ne répond pas correctement");
    case EFBIG:
      return QStringLiteral("le fichier dépasse la taille permise");
    case ENAMETOOLONG:
      return QStringLiteral("le nom est trop long");
    case ELOOP:
      return QStringLiteral("le chemin tourne en rond (liens symboliques)");
    // The number stays in the text so the cause can still be looked up: 22 gives "erreur du
    // système n° 22".
    default:
      return QStringLiteral("erreur du système n° %1").arg(error_number);
  }
}

QString FailureInUserWords(UnreplacedFile what) {
  switch (what) {
    case UnreplacedFile::kSymbolicLink:
      return QStringLiteral("c'est un lien symbolique, pas un fichier");
    case UnreplacedFile::kOtherUsersFile:
      return QStringLiteral("le fichier appartient à un autre utilisateur");
    case UnreplacedFile::kChangedMeanwhile:
      return QStringLiteral("un autre fichier a pris sa place pendant l'écriture");
    case UnreplacedFile::kNamedPipe:
      return QStringLiteral("c'est un tube nommé (FIFO), pas un fichier");
    case UnreplacedFile::kDevice:
      return QStringLiteral("c'est un périphérique, pas un fichier");
    case UnreplacedFile::kSocket:
      return QStringLiteral("c'est une socket, pas un fichier");
  }
  // Reached only by a value that is none of the enumerators.
  return FailureInUserWords(0);
}

}  // namespace sorvane
