/*
 * Decodes the vocabulary's blobs into arrays indexed by rank, then finds the words a phrase run
 * may be. Decode() checks the ranks and sizes once, so Matching() can index with them unchecked.
 * Matching() picks its search by which ends of the run are token ends: a range in word order, a
 * range in backwards order, or a scan of the bytes.
 */
#include "database/position_lists.h"

#include <algorithm>
#include <cstring>

namespace sorvane {
namespace {

std::uint32_t Read32(QByteArrayView bytes, qsizetype n) {
  std::uint32_t value;
  std::memcpy(&value, bytes.data() + 4 * n, 4);
  return value;  // the store is of this machine: its own byte order
}

// a read backwards against b read backwards.
int CompareBackwards(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 1; i <= n; ++i) {
    const auto x = static_cast<unsigned char>(a[a.size() - i]);
    const auto y = static_cast<unsigned char>(b[b.size() - i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // The shorter one comes first, so the words ending with a key directly follow the place where
  // the key itself would stand.
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

}  // namespace

std::optional<WordVocabulary> WordVocabulary::Decode(QByteArray words, QByteArrayView by_end,
                                                     QByteArrayView sizes,
                                                     std::uint32_t largest_list) {
  WordVocabulary v;
  v.words_ = std::move(words);
  const std::string_view all(v.words_.constData(), std::size_t(v.words_.size()));
  std::size_t from = 0;
  while (from < all.size()) {
    const std::size_t end = all.find('\0', from);
    if (end == std::string_view::npos || end == from) return std::nullopt;
    v.starts_.push_back(std::uint32_t(from));
    v.lengths_.push_back(std::uint32_t(end - from));
    from = end + 1;
  }
  const qsizetype count = v.size();
  if (by_end.size() != 4 * count || sizes.size() != 4 * count) return std::nullopt;
  std::vector<bool> seen(std::size_t(count), false);
  v.by_end_.resize(std::size_t(count));
  v.sizes_.resize(std::size_t(count));
  for (qsizetype n = 0; n < count; ++n) {
    const std::uint32_t rank = Read32(by_end, n);
    // As many ranks as words, all in range and none repeated, make by_end_ a permutation.
    if (rank >= count || seen[rank]) return std::nullopt;
    seen[rank] = true;
    v.by_end_[n] = rank;
    v.sizes_[n] = Read32(sizes, n);
    if (v.sizes_[n] == 0 || v.sizes_[n] > largest_list) return std::nullopt;
  }
  return v;
}

std::vector<std::uint32_t> WordVocabulary::Matching(const PhraseRun& run) const {
  const std::string_view key(run.utf8);
  std::vector<std::uint32_t> ranks;
  const auto first_not_below = [&] {
    std::uint32_t low = 0, high = size();
    while (low < high) {
      const std::uint32_t mid = low + (high - low) / 2;
      if (word(mid) < key)
        low = mid + 1;
      else
        high = mid;
    }
    return low;
  };
  if (run.begins_token) {
    // The word itself, or the words beginning with it: a range in order.
    for (std::uint32_t r = first_not_below(); r < size() && word(r).starts_with(key); ++r) {
      ranks.push_back(r);
      if (run.ends_token) break;
    }
    // The word itself sorts before the longer words it begins, so only the first match can be it.
    // With the key port and only porte in the vocabulary, porte was taken above and is dropped
    // here.
    if (run.ends_token && !ranks.empty() && word(ranks[0]) != key) ranks.clear();
  } else if (run.ends_token) {
    std::uint32_t low = 0, high = size();
    while (low < high) {
      const std::uint32_t mid = low + (high - low) / 2;
      if (CompareBackwards(word(by_end_[mid]), key) < 0)
        low = mid + 1;
      else
        high = mid;
    }
    for (std::uint32_t n = low; n < size() && word(by_end_[n]).ends_with(key); ++n) {
      ranks.push_back(by_end_[n]);
    }
    // by_end_ gave the ranks in backwards order of their words; callers are promised increasing
    // ones.
    std::sort(ranks.begin(), ranks.end());
  } else {
    // Anywhere inside a word: a scan of them all; no run holds the 0 byte.
    const std::string_view all(words_.constData(), std::size_t(words_.size()));
    std::size_t at = all.find(key);
    while (at != std::string_view::npos) {
      // The word holding the match is the last one starting at or before it. With abba and cab
      // starting at 0 and 5, the key ab is found at 0, the search resumes at 5, past the rest of
      // abba, and finds 6, in cab: each word is given once.
      const auto start = std::upper_bound(starts_.begin(), starts_.end(), std::uint32_t(at)) - 1;
      const std::uint32_t rank = std::uint32_t(start - starts_.begin());
      ranks.push_back(rank);
      at = all.find(key, std::size_t(*start) + lengths_[rank] + 1);
    }
  }
  return ranks;
}

}  // namespace sorvane
