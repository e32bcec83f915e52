/*
 * Cuts the raw bytes into lines, decodes them one at a time, and sorts them by position: two
 * terms, then answers. Bad answer lines are dropped singly, so the rest still load.
 */
#include "tools/talvena_host/select_file.h"

#include <QFile>
#include <QList>

#include "base/win1252.h"
#include "engine/article_key.h"

namespace sorvane {
namespace {

std::optional<SelectAnswer> ParseAnswer(const QString& line) {
  if (line.size() != 8) return std::nullopt;
  const QString code = line.left(2);
  if (CategoryIndexOfCode(code) == 0) return std::nullopt;
  int number = 0;
  // Exactly six digits remain here, so the number cannot overflow: "000123" builds up 1, 12, 123.
  for (QChar c : QStringView(line).mid(2)) {
    if (c < u'0' || c > u'9') return std::nullopt;
    number = number * 10 + (c.unicode() - u'0');
  }
  return SelectAnswer{code, number};
}

}  // namespace

SelectFile ParseSelectFile(QByteArrayView bytes) {
  QList<QByteArrayView> lines;
  qsizetype start = 0;
  while (start < bytes.size()) {
    qsizetype end = bytes.indexOf('\n', start);
    // A last line without LF still counts, while a final LF adds no empty line.
    if (end < 0) end = bytes.size();
    QByteArrayView line = bytes.sliced(start, end - start);
    if (line.endsWith('\r')) line.chop(1);
    lines.append(line);
    start = end + 1;
  }
  SelectFile file;
  if (lines.size() > 0) file.first_term = DecodeWin1252(lines[0]);
  if (lines.size() > 1) file.second_term = DecodeWin1252(lines[1]);
  for (qsizetype i = 2; i < lines.size(); ++i) {
    if (auto answer = ParseAnswer(DecodeWin1252(lines[i]))) file.answers.push_back(*answer);
  }
  return file;
}

std::optional<SelectFile> ReadSelectFile(const QString& path) {
  QFile file(path);
  // A file that cannot be opened also gives nothing; an empty one gives a SelectFile with empty
  // terms.
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  return ParseSelectFile(file.readAll());
}

}  // namespace sorvane
