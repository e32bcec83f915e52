#include "engine/result_file.h"

#include <QDir>
#include <QFile>

#include "engine/article_key.h"
#include "engine/file_replacement.h"
#include "engine/win1252.h"

namespace sorvane {

QString WithTrailingSeparator(const QString& folder) {
  QString native = QDir::toNativeSeparators(folder);
  if (!native.endsWith(QDir::separator())) native += QDir::separator();
  return native;
}

QString TempFolder() { return WithTrailingSeparator(QDir::tempPath()); }

QString ResultFilePath() { return TempFolder() + QLatin1String(kResultFileName); }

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
  FileReplacement file(path);
  Status s = file.Open();
  if (s.ok()) s = file.Write(ResultFileBytes(answers, first_term, second_term, answer_limit));
  if (s.ok()) s = file.Commit();
  if (!s.ok()) QFile::remove(path);
  return s;
}

}  // namespace sorvane
