// The word positions of the working store as they are read back, checked
// as they are decoded: a damaged list or vocabulary is reported, never
// followed out of its bytes or the library's bounds.
//
// The vocabulary is three blobs: "words", every token of the library
// (text/text_tokens.h) in UTF-8 byte order, each followed by a 0 byte;
// "by_end", the numbers (rank in "words", 32 bits little-endian) of the
// words ordered by their bytes read backwards, so that the words ending
// with some bytes are a range of it; "sizes", the byte size of each word's
// list (32 bits little-endian, in rank order). The list of a word holds,
// for each text holding it in id order, the id (as its difference from the
// previous one), the number of its occurrences, then their positions (the
// first as it is, each next as its difference from the one before), every
// number written by AppendId (text_index_format.h).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "text/phrase_runs.h"

namespace sorvane {

class WordVocabulary {
 public:
  // Nothing when the blobs do not hold a vocabulary: a word empty or
  // unterminated, a number of by_end out of range or repeated, a size for
  // each word missing or beyond `largest_list`. (Their order is not checked
  // word by word: that would cost a search more than the rest of its
  // opening, and the blobs' seals tell damage already; out of order, a
  // search finds fewer words, never reads out of them.)
  static std::optional<WordVocabulary> Decode(QByteArray words, QByteArrayView by_end,
                                              QByteArrayView sizes, std::uint32_t largest_list);

  std::uint32_t size() const { return std::uint32_t(starts_.size()); }
  std::string_view word(std::uint32_t rank) const {
    return std::string_view(words_.constData() + starts_[rank], lengths_[rank]);
  }
  std::uint32_t list_size(std::uint32_t rank) const { return sizes_[rank]; }

  // The ranks of the words that `run` may be (see phrase_runs.h): the word
  // itself, those beginning or ending with it, or holding it, as the run's
  // ends say. Increasing.
  std::vector<std::uint32_t> Matching(const PhraseRun& run) const;

 private:
  QByteArray words_;
  std::vector<std::uint32_t> starts_, lengths_, by_end_, sizes_;
};

// Decodes a list of positions: for each entry, wants(id) tells whether its
// positions are of use; then take(id, position) for each of them in order.
// False when the list is damaged: a number running past the end, an id not
// increasing or beyond `largest_id`, a count of zero or beyond what the
// bytes left could hold, positions not increasing. Entries before the
// damage may have been taken.
template <typename Wants, typename Take>
bool DecodePositionList(QByteArrayView list, std::uint32_t largest_id, Wants wants, Take take);

// The entries of one list, one at a time, checked as DecodePositionList
// checks them.
class PositionCursor {
 public:
  PositionCursor(QByteArrayView list, std::uint32_t largest_id)
      : at_(reinterpret_cast<const unsigned char*>(list.data())),
        end_(at_ + list.size()),
        largest_id_(largest_id) {}
  // Moves to the next entry; false at the end or on damage (damaged() then).
  bool Next();
  bool damaged() const { return damaged_; }
  std::uint32_t id() const { return id_; }
  const std::vector<std::uint32_t>& positions() const { return positions_; }

 private:
  const unsigned char* at_;
  const unsigned char* end_;
  std::uint32_t largest_id_;
  std::uint32_t id_ = 0;
  std::vector<std::uint32_t> positions_;
  bool damaged_ = false;
};

namespace position_lists_internal {
// Reads one number at *at; false when it runs past `end` or past 32 bits.
inline bool ReadNumber(const unsigned char*& at, const unsigned char* end, std::uint32_t& out) {
  std::uint32_t value = 0;
  for (int shift = 0; shift <= 28; shift += 7) {
    if (at == end) return false;
    const unsigned char b = *at++;
    if (shift == 28 && (b & 0x70) != 0) return false;
    value |= std::uint32_t(b & 0x7F) << shift;
    if ((b & 0x80) == 0) {
      out = value;
      return true;
    }
  }
  return false;
}
}  // namespace position_lists_internal

inline bool PositionCursor::Next() {
  using position_lists_internal::ReadNumber;
  positions_.clear();
  if (damaged_ || at_ == end_) return false;
  std::uint32_t delta, count;
  if (!ReadNumber(at_, end_, delta) || delta == 0 || delta > largest_id_ - id_ ||
      !ReadNumber(at_, end_, count) || count == 0 || count > std::uint32_t(end_ - at_)) {
    damaged_ = true;
    return false;
  }
  id_ += delta;
  std::uint32_t position = 0;
  for (std::uint32_t k = 0; k < count; ++k) {
    std::uint32_t step;
    if (!ReadNumber(at_, end_, step) || (k > 0 && (step == 0 || step > 0xFFFFFFFFu - position))) {
      damaged_ = true;
      return false;
    }
    position += step;
    positions_.push_back(position);
  }
  return true;
}

template <typename Wants, typename Take>
bool DecodePositionList(QByteArrayView list, std::uint32_t largest_id, Wants wants, Take take) {
  using position_lists_internal::ReadNumber;
  const auto* at = reinterpret_cast<const unsigned char*>(list.data());
  const auto* end = at + list.size();
  std::uint32_t id = 0;
  while (at < end) {
    std::uint32_t delta, count;
    if (!ReadNumber(at, end, delta) || delta == 0 || delta > largest_id - id) return false;
    id += delta;
    if (!ReadNumber(at, end, count) || count == 0 || count > std::uint32_t(end - at)) return false;
    const bool wanted = wants(id);
    std::uint32_t position = 0;
    for (std::uint32_t k = 0; k < count; ++k) {
      std::uint32_t step;
      if (!ReadNumber(at, end, step)) return false;
      if (k > 0 && (step == 0 || step > 0xFFFFFFFFu - position)) return false;
      position += step;
      if (wanted) take(id, position);
    }
  }
  return true;
}

}  // namespace sorvane
