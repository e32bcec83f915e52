#include "engine/result_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#include "engine/article_key.h"
#include "engine/failure_words.h"
#include "engine/win1252.h"

namespace sorvane {
namespace {

// The system's error number tells best; the replacing rename at the end of
// the write leaves none behind, and a folder in the file's place is the
// usual reason then.
QString FailureReason(int error_number, QFileDevice::FileError error, const QString& path) {
  if (QFileInfo(path).isDir()) return FailureInUserWords(EISDIR);
  if (error_number != 0) return FailureInUserWords(error_number);
  if (error == QFileDevice::ResourceError) return FailureInUserWords(ENOSPC);
  if (error == QFileDevice::PermissionsError) return FailureInUserWords(EACCES);
  return FailureInUserWords(0);
}

}  // namespace

QString WithTrailingSeparator(const QString& folder) {
  QString native = QDir::toNativeSeparators(folder);
  if (!native.endsWith(QDir::separator())) native += QDir::separator();
  return native;
}

QString ResultFilePath() {
  const QString folder = TempFolder();
  return folder.isEmpty() ? QString() : folder + QLatin1String(kResultFileName);
}

QByteArray ResultFileBytes(const PostingList& answers, const QString& first_term,
                           const QString& second_term, int answer_limit) {
  static constexpr char kLineEnd[] = "\r\n";
  QByteArray bytes = EncodeWin1252(first_term) + kLineEnd + EncodeWin1252(second_term) + kLineEnd;
  int written = 0;
  for (qsizetype at = 0; at + kKeyLength <= answers.size(); at += kKeyLength) {
    const std::optional<DecodedKey> key =
        DecodeArticleKey(QStringView(answers).mid(at, kKeyLength));
    if (!key) continue;
    bytes += EncodeWin1252(key->code + ArticleNumberText(key->number)) + kLineEnd;
    if (++written >= answer_limit) break;
  }
  return bytes;
}

Status WriteResultFile(const QString& path, const PostingList& answers, const QString& first_term,
                       const QString& second_term, int answer_limit) {
  if (path.isEmpty()) {
    return Status::Error(QStringLiteral(
        "Le fichier des réponses select.tmp n'a pas pu être écrit : aucun dossier temporaire "
        "n'est réservé à l'utilisateur."));
  }
  const QByteArray bytes = ResultFileBytes(answers, first_term, second_term, answer_limit);
  QSaveFile file(path);
  errno = 0;
  bool written = file.open(QIODevice::WriteOnly);
  // The answers are the user's own: readable by no one else.
  written = written && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  written = written && file.write(bytes) == bytes.size() && file.commit();
  if (written) return Status::Ok();
  const QString reason = FailureReason(errno, file.error(), path);
  file.cancelWriting();
  QFile::remove(path);
  return Status::Error(QStringLiteral("Le fichier des réponses %1 n'a pas pu être écrit : %2.")
                           .arg(QDir::toNativeSeparators(path), reason));
}

}  // namespace sorvane
