// Posting lists: the article sets of the search, as texts of four-character
// article keys with no separator (the form the dictionary stores them in).
//
// An ArticleKey is the CategoryLetter ('A'..'K') followed by the article
// number's three bytes, most significant first, each held as the
// Windows-1252 character of that byte (byte 0 is U+0000, 128 is U+20AC).
// Two keys are equal when their four characters are equal, code unit for
// code unit. A key is present in a list only at a key boundary.
//
// The four operations take their arguments by value, never change them,
// walk one list and call run.YieldAndCheck() once per key walked; when it
// returns false they return the result built so far (the caller abandons).
// Presence tests are whole-key lookups, so every operation is linear.
// Each operation reads its lists through WholeKeys: a trailing piece of one
// to three characters is neither walked, nor a key, nor part of the result.
#pragma once

#include <QString>

namespace sorvane {

class RunControl;

using PostingList = QString;

inline constexpr int kKeyLength = 4;

// The keys of `list` whose letter occurs in `letters`, in list order.
// letters == "ABCDEFGHIJK" returns list unchanged without walking it.
PostingList FilterByCategory(const PostingList& list, const QString& letters, RunControl& run);

// The keys of the longer list in order, then those of the shorter one that
// it lacks (b is the base when both have the same length).
PostingList MergeLists(const PostingList& a, const PostingList& b, RunControl& run);

// The keys of the shorter list (a when both have the same length) that are
// present in the other, in that list's order, repeats kept.
PostingList IntersectLists(const PostingList& a, const PostingList& b, RunControl& run);

// The keys of a that are not present in b, in a's order, repeats kept.
PostingList SubtractList(const PostingList& a, const PostingList& b, RunControl& run);

// `list` cut to whole keys: a trailing piece of one to three characters goes.
PostingList WholeKeys(const QString& list);

inline int KeyCount(const PostingList& list) { return list.size() / kKeyLength; }

}  // namespace sorvane
