// The Windows side of temp_folder.h: the folder the system reports to
// GetTempPathA, the call the host makes to find select.tmp.
#include <windows.h>

#include <QByteArray>
#include <QFileInfo>

#include "base/file_replacement.h"
#include "base/temp_folder.h"

namespace sorvane {
namespace {

// The buffer the host's own call uses: 144 characters and the zero.
constexpr DWORD kBufferSize = 145;

}  // namespace

// A path that does not fit the buffer (145 characters or more, which the
// file system allows up to 259): the call then reports the size it needs,
// zero included, and leaves the buffer undefined. Keeping that many
// characters of the buffer would name no folder, and refusing would leave
// such a user without results; the call is made again with a buffer of the
// reported size (a few times, as the folder may change meanwhile).
QString TempFolder() {
  QByteArray buffer(kBufferSize, '\0');
  DWORD length = GetTempPathA(DWORD(buffer.size()), buffer.data());
  for (int attempt = 0; attempt < 3 && length >= DWORD(buffer.size()); ++attempt) {
    buffer.resize(qsizetype(length));
    length = GetTempPathA(DWORD(buffer.size()), buffer.data());
  }
  if (length == 0 || length >= DWORD(buffer.size())) return QString();
  QString folder = QString::fromLocal8Bit(buffer.constData(), qsizetype(length));
  if (!folder.endsWith(u'\\')) folder += u'\\';
  return folder;
}

QString TempFolderAmong(const TempFolderPlaces& /*places*/, bool create) {
  return create ? TempFolder() : ExistingTempFolder();
}

QString ExistingTempFolder() {
  const QString folder = TempFolder();
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

// GetTempPathA reports no folder only when it cannot: the folders it takes
// from TMP and TEMP are named as the user set them.
QString NoTempFolderInUserWords(const TempFolderPlaces& /*places*/) {
  const auto named = [](const char* variable) {
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? QStringLiteral("%1 n'est pas défini").arg(QLatin1String(variable))
                           : QStringLiteral("%1 vaut %2").arg(QLatin1String(variable), value);
  };
  return QStringLiteral(
             "aucun dossier temporaire n'est réservé à l'utilisateur (le système n'en donne "
             "aucun ; %1 ; %2) : donnez dans la variable TMP un dossier à vous qui existe")
      .arg(named("TMP"), named("TEMP"));
}

QString NoTempFolderInUserWords() { return NoTempFolderInUserWords(TempFolderPlaces()); }

// No version made scratch folders on Windows: only the temporary files of
// result files are left by ended runs.
void SweepTempFolder(const QString& folder) {
  if (!folder.isEmpty()) SweepAbandonedParts(folder);
}

}  // namespace sorvane
