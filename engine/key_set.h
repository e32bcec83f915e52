// KeySet: the keys of one list, for presence tests asked one key at a
// time, in any order (a list streamed against the others, one candidate at
// a time). Article keys are set in one bit per number of each category's
// span, as the list operations do (number_spans.h); a list whose keys are
// not all article keys, or whose numbers are spread too far for the bits,
// goes into a hash table instead. Either way a test is exact: whole key
// against whole key.
#pragma once

#include <QStringView>
#include <optional>

#include "engine/key_index.h"
#include "engine/number_spans.h"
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

  bool by_bits_ = true;
  NumberSpans bits_;  // when by_bits_
  KeyIndex hashed_;   // when !by_bits_
};

}  // namespace sorvane
