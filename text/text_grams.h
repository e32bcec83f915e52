// The n-grams of folded texts that narrow a phrase's candidates: every run
// of three consecutive code units of a folded displayed text, each unit
// mapped to one byte (its Windows-1252 byte, else a byte derived from it),
// the three bytes making one 24-bit gram.
//   gram of u"abc" == 0x616263        gram of u"été" == 0xE974E9
// A text that contains a phrase contains every gram of the phrase; two
// different runs may share a gram (units outside Windows-1252), which only
// widens the candidates, each of them being verified on its text.
#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <cstdint>

namespace sorvane {

inline constexpr int kGramLength = 3;
inline constexpr std::uint32_t kGramCount = 1u << 24;

// The byte that stands for a folded code unit in a gram.
std::uint8_t GramByte(char16_t unit);

// Calls add(gram) for each run of three units of the text, in order,
// repeats included; nothing for a text shorter than three units.
template <typename Add>
void ForEachGram(QByteArrayView narrow, Add add) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(narrow.data());
  const qsizetype n = narrow.size();
  if (n < kGramLength) return;
  std::uint32_t gram = (std::uint32_t(p[0]) << 8) | p[1];
  for (qsizetype i = 2; i < n; ++i) {
    gram = ((gram << 8) | p[i]) & (kGramCount - 1);
    add(gram);
  }
}

template <typename Add>
void ForEachGram(QStringView units, Add add) {
  const qsizetype n = units.size();
  if (n < kGramLength) return;
  const char16_t* p = units.utf16();
  std::uint32_t gram = (std::uint32_t(GramByte(p[0])) << 8) | GramByte(p[1]);
  for (qsizetype i = 2; i < n; ++i) {
    gram = ((gram << 8) | GramByte(p[i])) & (kGramCount - 1);
    add(gram);
  }
}

}  // namespace sorvane
