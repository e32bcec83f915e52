#include "text/edit_distance.h"

#include <algorithm>
#include <cstdlib>

namespace sorvane {

EditDistance::EditDistance(QStringView pattern) : pattern_(pattern.toString()) {
  if (pattern_.size() > 64) return;
  for (qsizetype i = 0; i < pattern_.size(); ++i) {
    const char16_t c = pattern_[i].unicode();
    const uint64_t bit = uint64_t(1) << i;
    if (c < 256) {
      low_positions_[c] |= bit;
      continue;
    }
    auto found = std::find_if(high_positions_.begin(), high_positions_.end(),
                              [c](const auto& entry) { return entry.first == c; });
    if (found == high_positions_.end()) {
      high_positions_.push_back({c, bit});
    } else {
      found->second |= bit;
    }
  }
}

uint64_t EditDistance::PositionsOf(char16_t c) const {
  if (c < 256) return low_positions_[c];
  for (const auto& [unit, positions] : high_positions_) {
    if (unit == c) return positions;
  }
  return 0;
}

int EditDistance::Within(QStringView text, int bound) const {
  const qsizetype m = pattern_.size();
  const qsizetype n = text.size();
  if (std::abs(m - n) > bound) return bound + 1;
  if (m == 0) return int(n);
  if (m > 64) return ByTable(text, bound);

  // Column by column over the text, the vertical differences of the
  // distance table held as bit vectors (Pv: +1, Mv: -1); `score` follows
  // the table's last row. A swap of the text's last two characters with two
  // of the pattern's is a diagonal step of the column before the last one
  // (`swapped`), from the previous column's zero diagonals.
  const uint64_t last = uint64_t(1) << (m - 1);
  uint64_t pv = ~uint64_t(0);
  uint64_t mv = 0;
  uint64_t previous_eq = 0;
  uint64_t previous_d0 = 0;
  int score = int(m);
  for (qsizetype j = 0; j < n; ++j) {
    const uint64_t eq = PositionsOf(text[j].unicode());
    const uint64_t swapped = ((~previous_d0 & eq) << 1) & previous_eq;
    const uint64_t d0 = (((eq & pv) + pv) ^ pv) | eq | mv | swapped;
    uint64_t ph = mv | ~(d0 | pv);
    uint64_t mh = pv & d0;
    if (ph & last) {
      ++score;
    } else if (mh & last) {
      --score;
    }
    // The first row of the table grows by one per column: a +1 enters below.
    ph = (ph << 1) | 1;
    mh <<= 1;
    pv = mh | ~(d0 | ph);
    mv = ph & d0;
    previous_eq = eq;
    previous_d0 = d0;
    // Each remaining column lowers the last row by one at most.
    if (score - (n - 1 - j) > bound) return bound + 1;
  }
  return score <= bound ? score : bound + 1;
}

int EditDistance::ByTable(QStringView text, int bound) const {
  const qsizetype m = pattern_.size();
  const qsizetype n = text.size();
  // Three rows of the table: the one before the last (for swaps), the last
  // and the one being filled.
  std::vector<int> before(n + 1), above(n + 1), row(n + 1);
  for (qsizetype j = 0; j <= n; ++j) row[j] = int(j);
  for (qsizetype i = 1; i <= m; ++i) {
    before.swap(above);
    above.swap(row);
    row[0] = int(i);
    int smallest = row[0];
    for (qsizetype j = 1; j <= n; ++j) {
      const int cost = pattern_[i - 1] == text[j - 1] ? 0 : 1;
      row[j] = std::min({above[j] + 1, row[j - 1] + 1, above[j - 1] + cost});
      if (i > 1 && j > 1 && pattern_[i - 1] == text[j - 2] && pattern_[i - 2] == text[j - 1]) {
        row[j] = std::min(row[j], before[j - 2] + 1);
      }
      smallest = std::min(smallest, row[j]);
    }
    // A swap reaches two rows back, so both rows must be past the bound.
    if (smallest > bound && *std::min_element(above.begin(), above.end()) > bound) {
      return bound + 1;
    }
  }
  return row[n] <= bound ? row[n] : bound + 1;
}

}  // namespace sorvane
