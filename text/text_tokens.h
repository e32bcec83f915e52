// The tokens of folded texts that the word positions of the working store
// are built from. A token is a longest run of letters or digits (code
// units for which QChar::isLetterOrNumber holds; surrogates never do, so a
// character beyond the BMP always separates tokens). Tokens are numbered
// by position: the first of a text is at 0, and each next one is 1 further
// when exactly one space (U+0020) separates it from the one before, 2
// further otherwise (several spaces, punctuation, a line break).
//   u"la clause,  abusive" -> la@0 clause@1 abusive@3
// A token is handed over as UTF-8, the form the positions store it in: its
// code units have no surrogates, so UTF-8 order is code-unit order.
#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <cstdint>
#include <string>
#include <string_view>

namespace sorvane {

// Whether the code unit belongs to tokens.
bool IsTokenUnit(char16_t unit);

// Appends the UTF-8 form of the units (no surrogates among them).
void AppendUtf8(QStringView units, std::string& out);

// Calls take(std::string_view utf8, std::uint32_t position) for each token
// of a folded text, in order; the view is valid during the call only.
// `narrow` is Windows-1252, `units` UTF-16.
template <typename Take>
void ForEachToken(QByteArrayView narrow, Take take);
template <typename Take>
void ForEachToken(QStringView units, Take take);

namespace text_tokens_internal {
// Whether the character of each Windows-1252 byte is a token unit, and its
// UTF-8 form (1 to 3 bytes; length in [3]).
struct NarrowUnit {
  bool token;
  char utf8[4];
};
const NarrowUnit* NarrowUnits();

// The shared walk: unit_at(i) gives the i-th unit as a char16_t, append(token,
// from, to) fills `token` with units [from, to).
template <typename UnitAt, typename Append, typename Take>
void WalkTokens(qsizetype n, UnitAt unit_at, Append append, Take take) {
  std::string token;
  std::uint32_t position = 0;
  bool any = false;
  qsizetype i = 0;
  while (i < n) {
    // The separator before the next token: exactly one space or not.
    const qsizetype gap_from = i;
    while (i < n && !IsTokenUnit(unit_at(i))) ++i;
    if (i == n) break;
    const bool one_space = i == gap_from + 1 && unit_at(gap_from) == u' ';
    const qsizetype from = i;
    while (i < n && IsTokenUnit(unit_at(i))) ++i;
    if (any) position += one_space ? 1 : 2;
    any = true;
    token.clear();
    append(token, from, i);
    take(std::string_view(token), position);
  }
}
}  // namespace text_tokens_internal

template <typename Take>
void ForEachToken(QByteArrayView narrow, Take take) {
  const auto* units = text_tokens_internal::NarrowUnits();
  const auto* p = reinterpret_cast<const unsigned char*>(narrow.data());
  text_tokens_internal::WalkTokens(
      narrow.size(),
      [&](qsizetype i) -> char16_t {
        // Only whether it is a token unit or a space matters here.
        return units[p[i]].token ? u'a' : p[i] == ' ' ? u' ' : u'.';
      },
      [&](std::string& token, qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
          const auto& u = units[p[i]];
          token.append(u.utf8, std::size_t(u.utf8[3]));
        }
      },
      take);
}

template <typename Take>
void ForEachToken(QStringView units, Take take) {
  const char16_t* p = units.utf16();
  text_tokens_internal::WalkTokens(
      units.size(), [&](qsizetype i) { return p[i]; },
      [&](std::string& token, qsizetype from, qsizetype to) {
        AppendUtf8(units.mid(from, to - from), token);
      },
      take);
}

}  // namespace sorvane
