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
  // the table's last row.
  const uint64_t last = uint64_t(1) << (m - 1);
  uint64_t pv = ~uint64_t(0);
  uint64_t mv = 0;
  int score = int(m);
  for (qsizetype j = 0; j < n; ++j) {
    const uint64_t eq = PositionsOf(text[j].unicode());
    const uint64_t xv = eq | mv;
    const uint64_t xh = (((eq & pv) + pv) ^ pv) | eq;
    uint64_t ph = mv | ~(xh | pv);
    uint64_t mh = pv & xh;
    if (ph & last) {
      ++score;
    } else if (mh & last) {
      --score;
    }
    // The first row of the table grows by one per column: a +1 enters below.
    ph = (ph << 1) | 1;
    mh <<= 1;
    pv = mh | ~(xv | ph);
    mv = ph & xv;
    // Each remaining column lowers the last row by one at most.
    if (score - (n - 1 - j) > bound) return bound + 1;
  }
  return score <= bound ? score : bound + 1;
}

int EditDistance::ByTable(QStringView text, int bound) const {
  const qsizetype m = pattern_.size();
  std::vector<int> row(text.size() + 1);
  for (qsizetype j = 0; j <= text.size(); ++j) row[j] = int(j);
  for (qsizetype i = 1; i <= m; ++i) {
    int diagonal = row[0];
    row[0] = int(i);
    int smallest = row[0];
    for (qsizetype j = 1; j <= text.size(); ++j) {
      const int above = row[j];
      const int cost = pattern_[i - 1] == text[j - 1] ? 0 : 1;
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + cost});
      diagonal = above;
      smallest = std::min(smallest, row[j]);
    }
    if (smallest > bound) return bound + 1;
  }
  return row.back() <= bound ? row.back() : bound + 1;
}

}  // namespace sorvane
