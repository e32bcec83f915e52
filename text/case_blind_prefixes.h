// CaseBlindPrefixes: a set of texts that tells, for a new text, whether one
// of them begins it, case aside. The query-line parser removes repeated
// words with it. Texts compare as QString::startsWith with
// Qt::CaseInsensitive compares them: unit by unit, each case-folded (a
// surrogate pair as its whole character).
//   after Add("chien"): BeginsOrAdd("Chiens") is true, BeginsOrAdd("chi")
//   is false and adds "chi"
#pragma once

#include <QStringView>
#include <cstdint>
#include <vector>

namespace sorvane {

class CaseBlindPrefixes {
 public:
  // `total_length`: about the sum of the lengths of the texts to be added;
  // the set grows beyond it if need be.
  explicit CaseBlindPrefixes(qsizetype total_length);

  // True when a text added earlier equals `text` or begins it, case aside;
  // else adds `text` and gives false. Time linear in `text`'s length.
  bool BeginsOrAdd(QStringView text);

 private:
  // The trie node reached from `node` along `unit`, made when absent.
  std::uint32_t Child(std::uint32_t node, char32_t unit);
  void Grow();

  // Trie edges (node, folded unit) -> node in one open-addressing table.
  std::vector<std::uint64_t> edge_keys_;  // kNoEdge where free
  std::vector<std::uint32_t> edge_nodes_;
  std::size_t edge_count_ = 0;
  int bits_ = 0;
  std::vector<bool> ends_text_;  // by node; node 0 is the root
};

}  // namespace sorvane
