#include "text/case_blind_prefixes.h"

#include <QChar>

namespace sorvane {
namespace {

constexpr std::uint64_t kNoEdge = ~std::uint64_t(0);

// One UTF-16 unit as the case-blind comparison sees it: its case folding,
// or that of the whole character for the second unit of a surrogate pair.
// `previous` is the unit before (0 at the start) and becomes this one.
char32_t FoldedUnit(QChar unit, char32_t& previous) {
  char32_t character = unit.unicode();
  if (QChar::isLowSurrogate(character) && QChar::isHighSurrogate(previous))
    character = QChar::surrogateToUcs4(char16_t(previous), char16_t(character));
  previous = unit.unicode();
  return QChar::toCaseFolded(character);
}

std::size_t Slot(std::uint64_t key, int bits) {
  return std::size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

}  // namespace

CaseBlindPrefixes::CaseBlindPrefixes(qsizetype total_length) : ends_text_{false} {
  bits_ = 4;
  while ((std::size_t(1) << bits_) < std::size_t(total_length) * 2) ++bits_;
  edge_keys_.assign(std::size_t(1) << bits_, kNoEdge);
  edge_nodes_.resize(edge_keys_.size());
}

bool CaseBlindPrefixes::BeginsOrAdd(QStringView text) {
  if (ends_text_[0]) return true;  // the empty text begins every text
  std::uint32_t node = 0;
  char32_t previous = 0;
  for (const QChar unit : text) {
    node = Child(node, FoldedUnit(unit, previous));
    if (ends_text_[node]) return true;
  }
  ends_text_[node] = true;
  return false;
}

std::uint32_t CaseBlindPrefixes::Child(std::uint32_t node, char32_t unit) {
  const std::uint64_t key = std::uint64_t(node) << 32 | unit;
  const std::size_t mask = edge_keys_.size() - 1;
  for (std::size_t slot = Slot(key, bits_);; slot = (slot + 1) & mask) {
    if (edge_keys_[slot] == key) return edge_nodes_[slot];
    if (edge_keys_[slot] != kNoEdge) continue;
    const auto child = std::uint32_t(ends_text_.size());
    ends_text_.push_back(false);
    edge_keys_[slot] = key;
    edge_nodes_[slot] = child;
    if (++edge_count_ * 2 > edge_keys_.size()) Grow();
    return child;
  }
}

void CaseBlindPrefixes::Grow() {
  std::vector<std::uint64_t> keys(edge_keys_.size() * 2, kNoEdge);
  std::vector<std::uint32_t> nodes(keys.size());
  ++bits_;
  const std::size_t mask = keys.size() - 1;
  for (std::size_t i = 0; i < edge_keys_.size(); ++i) {
    if (edge_keys_[i] == kNoEdge) continue;
    std::size_t slot = Slot(edge_keys_[i], bits_);
    while (keys[slot] != kNoEdge) slot = (slot + 1) & mask;
    keys[slot] = edge_keys_[i];
    nodes[slot] = edge_nodes_[i];
  }
  edge_keys_.swap(keys);
  edge_nodes_.swap(nodes);
}

}  // namespace sorvane
