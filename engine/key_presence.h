// Presence of the keys of one list in another, for the list operations:
// one flag per key of the walked list, in its order, worked out before the
// walk so that the walk itself only yields, checks and appends.
//   PresentIn("A1 B2 A1", "A1 C3") == {1, 0, 1}
//   NewTo("B2 A1 B2", "A1 C3")     == {1, 0, 0}
// (keys written by letter and number). Both are linear in the two lists.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/posting_list.h"

namespace sorvane {

// flags[j] != 0 when whole key j of `walked` is present in `other`.
std::vector<uint8_t> PresentIn(const PostingList& walked, const PostingList& other);

// flags[j] != 0 when whole key j of `walked` is neither present in `base`
// nor equal to an earlier key of `walked`: the keys a union appends.
std::vector<uint8_t> NewTo(const PostingList& walked, const PostingList& base);

}  // namespace sorvane
