#include "explain/criteria_edit.h"

#include "text/text_normalisation.h"

namespace sorvane {

QString ReplaceWord(const QString& line, const QString& word, const QString& replacement) {
  if (word.isEmpty()) return line;
  for (qsizetype at = line.indexOf(word); at >= 0; at = line.indexOf(word, at + 1)) {
    const qsizetype end = at + word.size();
    const bool starts = at == 0 || IsWordSeparator(line[at - 1]);
    const bool ends = end == line.size() || IsWordSeparator(line[end]);
    if (starts && ends) return line.left(at) + replacement + line.mid(end);
  }
  return line;
}

}  // namespace sorvane
