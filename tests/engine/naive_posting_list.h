// A plain, step-by-step version of the list operations, used by the tests
// as an oracle for the fast ones: presence is a search of the list text that
// only accepts hits at key boundaries, and every list is rebuilt by
// appending one key at a time. Quadratic; fine for test-sized lists.
#pragma once

#include <QString>

#include "engine/posting_list.h"
#include "engine/run_control.h"

namespace sorvane::naive {

inline bool Present(const QString& list, QStringView key) {
  for (qsizetype at = list.indexOf(key); at >= 0; at = list.indexOf(key, at + 1))
    if (at % kKeyLength == 0) return true;
  return false;
}

inline QStringView KeyAt(const QString& list, int j) {
  return QStringView(list).mid(kKeyLength * j, kKeyLength);
}

inline PostingList FilterByCategory(const PostingList& list, const QString& letters,
                                    RunControl& run) {
  if (list.isEmpty() || letters.isEmpty()) return {};
  if (letters == QLatin1String("ABCDEFGHIJK")) return list;
  PostingList result;
  for (int j = 0; j < KeyCount(list); ++j) {
    if (!run.YieldAndCheck()) return result;
    if (letters.contains(list[kKeyLength * j])) result += KeyAt(list, j);
  }
  return result;
}

inline PostingList MergeLists(const PostingList& a, const PostingList& b, RunControl& run) {
  const PostingList& s = a.size() > b.size() ? b : a;
  PostingList result = a.size() > b.size() ? a : b;
  if (s.isEmpty()) return result;
  for (int j = 0; j < KeyCount(s); ++j) {
    if (!run.YieldAndCheck()) return result;
    if (!Present(result, KeyAt(s, j))) result += KeyAt(s, j);
  }
  return result;
}

inline PostingList IntersectLists(const PostingList& a, const PostingList& b, RunControl& run) {
  if (a.isEmpty() || b.isEmpty()) return {};
  const PostingList& walked = b.size() < a.size() ? b : a;
  const PostingList& other = b.size() < a.size() ? a : b;
  PostingList result;
  for (int j = 0; j < KeyCount(walked); ++j) {
    if (!run.YieldAndCheck()) return result;
    if (Present(other, KeyAt(walked, j))) result += KeyAt(walked, j);
  }
  return result;
}

inline PostingList SubtractList(const PostingList& a, const PostingList& b, RunControl& run) {
  if (a.isEmpty() && b.isEmpty()) return {};
  if (b.isEmpty()) return a;
  PostingList result;
  for (int j = 0; j < KeyCount(a); ++j) {
    if (!run.YieldAndCheck()) return result;
    if (!Present(b, KeyAt(a, j))) result += KeyAt(a, j);
  }
  return result;
}

}  // namespace sorvane::naive
