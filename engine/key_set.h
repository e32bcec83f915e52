// KeySet: the keys of one list, for presence tests asked one key at a
// time, in any order (a list streamed against the others, one candidate at
// a time). Article keys are set in one bit per number of each category's
// span, as the list operations do (key_presence.h); a list whose keys are
// not all article keys, or whose numbers are spread too far for the bits,
// goes into a hash table instead. Either way a test is exact: whole key
// against whole key.
#pragma once

#include <QStringView>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/key_index.h"
#include "engine/posting_list.h"
#include "engine/run_control.h"

namespace sorvane {

class KeySet {
 public:
  // The whole keys of `list`, yielding once per kKeysPerYield keys read;
  // nothing when the run was stopped.
  static std::optional<KeySet> Of(const PostingList& list, RunControl& run);

  // REQUIRES: key has four characters.
  bool Contains(QStringView key) const;

  // Keys read between two yields while a set is built.
  static constexpr int kKeysPerYield = 8192;

 private:
  KeySet() : hashed_(0) {}

  // Category (0..10) in the top byte, number below; nothing for a key that
  // is no article key.
  static std::optional<std::uint32_t> Number(const QChar* key);
  bool TestBit(std::uint32_t number) const;

  bool by_bits_ = true;
  // Category c spans numbers low_[c]..high_[c] from bit start_[c] on.
  std::uint32_t low_[11] = {};
  std::uint32_t high_[11] = {};
  std::int64_t start_[11] = {};
  std::vector<std::uint64_t> words_;
  KeyIndex hashed_;  // when !by_bits_
};

}  // namespace sorvane
