#include "explain/criteria_edit.h"

#include <optional>
#include <vector>

#include "text/text_normalisation.h"

namespace sorvane {
namespace {

// A piece of the line read as the parser reads it: a quoted phrase, or a
// term between spaces of what the phrases leave; each of its characters
// with its place in the line.
struct TypedPiece {
  QString text;
  std::vector<qsizetype> where;
  bool phrase;
  bool excluded;  // after '-'
};

// The phrases and terms of `line` as the parser cuts them, phrases first. A
// quote closes a phrase only when it ends the line or a space follows it
// (that space goes with it); the sign that ends what is left before an
// opening quote belongs to the phrase. What is left is then cut at its
// spaces, so a word glued before a phrase joins the word after it.
std::vector<TypedPiece> TypedPieces(const QString& line) {
  std::vector<TypedPiece> pieces;
  const qsizetype size = line.size();
  QString rest;
  std::vector<qsizetype> rest_where;
  const auto keep = [&](qsizetype from, qsizetype to) {
    for (qsizetype i = from; i < to; ++i) {
      rest += line[i];
      rest_where.push_back(i);
    }
  };
  qsizetype from = 0;
  for (qsizetype p; (p = line.indexOf(u'"', from)) >= 0;) {
    keep(from, p);
    const QChar sign = rest.isEmpty() ? QChar() : rest.back();
    if (sign == u'-' || sign == u'+') {
      rest.chop(1);
      rest_where.pop_back();
    }
    qsizetype q = line.indexOf(u'"', p + 1);
    while (q >= 0 && q + 1 < size && line[q + 1] != u' ') q = line.indexOf(u'"', q + 1);
    const qsizetype end = q >= 0 ? q : size;
    TypedPiece phrase{line.mid(p + 1, end - p - 1), {}, true, sign == u'-'};
    for (qsizetype i = p + 1; i < end; ++i) phrase.where.push_back(i);
    pieces.push_back(std::move(phrase));
    from = q >= 0 ? std::min(q + 2, size) : size;
  }
  keep(from, size);
  for (qsizetype i = 0; i < rest.size();) {
    if (rest[i] == u' ') {
      ++i;
      continue;
    }
    qsizetype end = i;
    while (end < rest.size() && rest[end] != u' ') ++end;
    TypedPiece term{rest.mid(i, end - i), {}, false, rest[i] == u'-'};
    term.where.assign(rest_where.begin() + i, rest_where.begin() + end);
    pieces.push_back(std::move(term));
    i = end;
  }
  return pieces;
}

// Where the last whole-word copy of `word` in the piece was typed: nothing
// when the piece has none, -1 when it was not typed in one stretch; '*' is
// no separator, so "vise" is not found in "vise*".
std::optional<qsizetype> LastWordIn(const TypedPiece& piece, const QString& word) {
  const QString& text = piece.text;
  for (qsizetype at = text.lastIndexOf(word); at >= 0;
       at = at == 0 ? -1 : text.lastIndexOf(word, at - 1)) {
    const qsizetype end = at + word.size();
    const bool starts = at == 0 || IsWordSeparator(text[at - 1]);
    const bool ends = end == text.size() || IsWordSeparator(text[end]);
    if (!starts || !ends) continue;
    return piece.where[end - 1] - piece.where[at] == end - 1 - at ? piece.where[at] : -1;
  }
  return std::nullopt;
}

}  // namespace

qsizetype MustWordPosition(const QString& line, const QString& word) {
  if (word.isEmpty()) return -1;
  const std::vector<TypedPiece> pieces = TypedPieces(line);
  // The terms' words come after the phrases' in the parser's list.
  for (const bool phrase : {false, true}) {
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
      if (piece->phrase != phrase || piece->excluded) continue;
      if (const std::optional<qsizetype> at = LastWordIn(*piece, word)) return *at;
    }
  }
  return -1;
}

QStringList UnquotedTerms(const QString& line) {
  QStringList terms;
  for (const TypedPiece& piece : TypedPieces(line)) {
    if (!piece.phrase) terms << piece.text;
  }
  return terms;
}

QString ReplaceTyped(const QString& line, qsizetype at, qsizetype length,
                     const QString& replacement) {
  if (at < 0 || length < 0 || at + length > line.size()) return line;
  return line.left(at) + replacement + line.mid(at + length);
}

}  // namespace sorvane
