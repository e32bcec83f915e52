// Edit distance (insertions, deletions, substitutions of one code unit
// each, and swaps of two neighbours, each edit once: the optimal string
// alignment) between one fixed pattern and many texts, for the suggestions
// of words close to a word the dictionary does not hold:
//   EditDistance(u"RETRACATION").Within(u"RETRACTATION", 2) == 1
//   EditDistance(u"FRNAAÇIS").Within(u"FRANÇAIS", 2) == 2   (two swaps)
//   EditDistance(u"CHIEN").Within(u"NICHE", 2) == 3   (more than the bound)
// The pattern is prepared once; each text then costs one step per code unit
// (bit-parallel over the pattern's positions) when the pattern has at most
// 64 code units, a plain table otherwise.
#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace sorvane {

class EditDistance {
 public:
  explicit EditDistance(QStringView pattern);

  // The distance between the pattern and `text` when it is at most `bound`,
  // otherwise bound + 1. REQUIRES: bound >= 0.
  int Within(QStringView text, int bound) const;

 private:
  uint64_t PositionsOf(char16_t c) const;
  int ByTable(QStringView text, int bound) const;

  QString pattern_;
  std::array<uint64_t, 256> low_positions_{};                  // code units below 256
  std::vector<std::pair<char16_t, uint64_t>> high_positions_;  // the others
};

}  // namespace sorvane
