#include "engine/result_file.h"

#include <QDir>
#include <QFile>

#include "engine/article_key.h"
#include "engine/failure_words.h"
#include "engine/file_replacement.h"
#include "engine/win1252.h"

namespace sorvane {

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
  FileReplacement file(path);
  Status s = file.Open();
  // The answers are the user's own: readable by no one else.
  if (s.ok()) file.SetPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (s.ok()) s = file.Write(ResultFileBytes(answers, first_term, second_term, answer_limit));
  if (s.ok()) s = file.Commit();
  if (s.ok()) return s;
  QFile::remove(path);
  return Status::Error(QStringLiteral("Le fichier des réponses %1 n'a pas pu être écrit : %2.")
                           .arg(QDir::toNativeSeparators(path), FailureInUserWords(file.error_number())));
}

}  // namespace sorvane
