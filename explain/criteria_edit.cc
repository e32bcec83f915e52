#include "explain/criteria_edit.h"

#include <vector>

#include "text/text_normalisation.h"

namespace sorvane {
namespace {

// A piece of the line read as the parser reads it: a quoted phrase, or a
// term between spaces of what the phrases leave.
struct TypedPiece {
  qsizetype at;
  qsizetype length;
  bool phrase;
  bool excluded;  // after '-'
};

// The phrases and terms of `line` where they were typed. A quote closes a
// phrase only when it ends the line or a space follows it; the sign just
// before an opening quote belongs to the phrase. A term glued to a phrase
// is read up to the quote, which is enough to find a word in it.
std::vector<TypedPiece> TypedPieces(const QString& line) {
  std::vector<TypedPiece> phrases, terms;
  const qsizetype size = line.size();
  const auto add_terms = [&](qsizetype from, qsizetype to) {
    for (qsizetype i = from; i < to;) {
      if (line[i] == u' ') {
        ++i;
        continue;
      }
      qsizetype end = i;
      while (end < to && line[end] != u' ') ++end;
      terms.push_back({i, end - i, false, line[i] == u'-'});
      i = end;
    }
  };
  qsizetype from = 0;
  for (qsizetype p; (p = line.indexOf(u'"', from)) >= 0;) {
    qsizetype text_end = p;
    const bool excluded = p > from && line[p - 1] == u'-';
    if (p > from && (line[p - 1] == u'-' || line[p - 1] == u'+')) --text_end;
    add_terms(from, text_end);
    qsizetype q = line.indexOf(u'"', p + 1);
    while (q >= 0 && q + 1 < size && line[q + 1] != u' ') q = line.indexOf(u'"', q + 1);
    const qsizetype end = q >= 0 ? q : size;
    phrases.push_back({p + 1, end - p - 1, true, excluded});
    from = q >= 0 ? std::min(q + 2, size) : size;
  }
  add_terms(from, size);
  phrases.insert(phrases.end(), terms.begin(), terms.end());
  return phrases;
}

// The last whole-word copy of `word` in the piece, -1 when none; '*' is no
// separator, so "vise" is not found in "vise*".
qsizetype LastWordIn(const QString& line, const TypedPiece& piece, const QString& word) {
  const QStringView text = QStringView(line).mid(piece.at, piece.length);
  for (qsizetype at = text.lastIndexOf(word); at >= 0;
       at = at == 0 ? -1 : text.lastIndexOf(word, at - 1)) {
    const qsizetype end = at + word.size();
    const bool starts = at == 0 || IsWordSeparator(text[at - 1]);
    const bool ends = end == text.size() || IsWordSeparator(text[end]);
    if (starts && ends) return piece.at + at;
  }
  return -1;
}

}  // namespace

qsizetype MustWordPosition(const QString& line, const QString& word) {
  if (word.isEmpty()) return -1;
  const std::vector<TypedPiece> pieces = TypedPieces(line);
  // The terms' words come after the phrases' in the parser's list.
  for (const bool phrase : {false, true}) {
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
      if (piece->phrase != phrase || piece->excluded) continue;
      const qsizetype at = LastWordIn(line, *piece, word);
      if (at >= 0) return at;
    }
  }
  return -1;
}

QStringList UnquotedTerms(const QString& line) {
  QStringList terms;
  for (const TypedPiece& piece : TypedPieces(line)) {
    if (!piece.phrase) terms << line.mid(piece.at, piece.length);
  }
  return terms;
}

QString ReplaceTyped(const QString& line, qsizetype at, qsizetype length,
                     const QString& replacement) {
  if (at < 0 || length < 0 || at + length > line.size()) return line;
  return line.left(at) + replacement + line.mid(at + length);
}

}  // namespace sorvane
