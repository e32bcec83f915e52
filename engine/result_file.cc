#include "engine/result_file.h"

#include <QDir>
#include <QFile>
#include <algorithm>

#include "base/file_replacement.h"
#include "base/own_file_removal.h"
#include "base/win1252.h"
#include "engine/article_key.h"

namespace sorvane {

QString ResultFilePath() {
  const QString folder = TempFolder();
  return folder.isEmpty() ? QString() : folder + QLatin1String(kResultFileName);
}

QByteArray ResultFileBytes(const PostingList& answers, const QString& first_term,
                           const QString& second_term, int answer_limit) {
  static constexpr char kLineEnd[] = "\r\n";
  QByteArray bytes = EncodeWin1252(first_term) + kLineEnd + EncodeWin1252(second_term) + kLineEnd;
  // A line is the two letters of the code, the six digits that
  // ArticleNumberText gives (the last six of the number) and the line end,
  // all ASCII: written byte by byte, without a text for each answer.
  constexpr qsizetype kLineLength = 2 + 6 + 2;
  const qsizetype keys = answers.size() / kKeyLength;
  bytes.reserve(bytes.size() + std::min<qsizetype>(keys, std::max(answer_limit, 1)) * kLineLength);
  int written = 0;
  for (qsizetype at = 0; at + kKeyLength <= answers.size(); at += kKeyLength) {
    const std::optional<DecodedKey> key =
        DecodeArticleKey(QStringView(answers).mid(at, kKeyLength));
    if (!key) continue;
    char line[kLineLength];
    line[0] = char(key->code[0].unicode());
    line[1] = char(key->code[1].unicode());
    for (int i = 7, n = key->number % 1000000; i >= 2; --i, n /= 10) line[i] = char('0' + n % 10);
    line[8] = '\r';
    line[9] = '\n';
    bytes.append(line, kLineLength);
    if (++written >= answer_limit) break;
  }
  return bytes;
}

Status WriteResultFile(const QString& path, const QByteArray& bytes, SpecialFiles special) {
  if (path.isEmpty()) {
    return Status::Error(
        QStringLiteral("Le fichier des réponses select.tmp n'a pas pu être écrit : %1.")
            .arg(NoTempFolderInUserWords()));
  }
  FileReplacement file(path, special);
  Status s = file.Open();
  // The answers are the user's own: readable by no one else.
  if (s.ok()) file.SetPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (s.ok()) s = file.Write(bytes);
  if (s.ok()) s = file.Commit();
  if (s.ok()) return Status::Ok();
  RemoveOwnRegularFile(path);
  return Status::Error(QStringLiteral("Le fichier des réponses %1 n'a pas pu être écrit : %2.")
                           .arg(QDir::toNativeSeparators(path), file.reason()));
}

Status WriteResultFile(const QString& path, const PostingList& answers, const QString& first_term,
                       const QString& second_term, int answer_limit, SpecialFiles special) {
  return WriteResultFile(path, ResultFileBytes(answers, first_term, second_term, answer_limit),
                         special);
}

}  // namespace sorvane
