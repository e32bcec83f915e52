// The walks behind the list operations of posting_list.h, written once for
// any check between keys. `check()` is called before each walked key; when
// it returns false the walk stops and returns what it has built. The
// operations pass the run's YieldAndCheck; the benchmark also runs the bare
// walks (a check that always continues) to price the yield.
//
// REQUIRES: every list argument holds whole keys (see WholeKeys).
#pragma once

#include <QString>
#include <bitset>
#include <cstring>

#include "engine/key_set.h"
#include "engine/posting_list.h"

namespace sorvane::walks {

// Appends whole keys to a result sized for its largest outcome; Finish()
// cuts it to what was written.
class ResultWriter {
 public:
  explicit ResultWriter(qsizetype capacity)
      : result_(capacity, Qt::Uninitialized), out_(result_.data()) {}
  void Append(const QChar* key) {
    std::memcpy(static_cast<void*>(out_), key, kKeyLength * sizeof(QChar));
    out_ += kKeyLength;
  }
  void AppendAll(const QString& list) {
    std::memcpy(static_cast<void*>(out_), list.constData(), list.size() * sizeof(QChar));
    out_ += list.size();
  }
  PostingList Finish() {
    result_.truncate(out_ - result_.constData());
    return std::move(result_);
  }

 private:
  QString result_;
  QChar* out_;
};

template <typename Check>
PostingList FilterByCategory(const PostingList& list, const QString& letters, Check check) {
  if (list.isEmpty() || letters.isEmpty()) return PostingList();
  if (letters == u"ABCDEFGHIJK") return list;
  std::bitset<0x10000> chosen;
  for (QChar c : letters) chosen.set(c.unicode());
  ResultWriter result(list.size());
  const QChar* key = list.constData();
  const QChar* end = key + list.size();
  for (; key != end; key += kKeyLength) {
    if (!check()) break;
    if (chosen.test(key->unicode())) result.Append(key);
  }
  return result.Finish();
}

template <typename Check>
PostingList MergeLists(const PostingList& a, const PostingList& b, Check check) {
  const bool a_is_base = a.size() > b.size();
  const PostingList& base = a_is_base ? a : b;
  const PostingList& walked = a_is_base ? b : a;
  if (walked.isEmpty()) return base;
  // The base keys and each key appended so far: a key repeated in the
  // walked list goes in once, repeats within the base stay.
  KeySet present = KeySet::Of(base, KeyCount(walked));
  ResultWriter result(base.size() + walked.size());
  result.AppendAll(base);
  const QChar* key = walked.constData();
  const QChar* end = key + walked.size();
  for (; key != end; key += kKeyLength) {
    if (!check()) break;
    if (present.Insert(PackKey(key))) result.Append(key);
  }
  return result.Finish();
}

template <typename Check>
PostingList IntersectLists(const PostingList& a, const PostingList& b, Check check) {
  if (a.isEmpty() || b.isEmpty()) return PostingList();
  const bool walk_b = b.size() < a.size();
  const PostingList& walked = walk_b ? b : a;
  const KeySet other = KeySet::Of(walk_b ? a : b);
  ResultWriter result(walked.size());
  const QChar* key = walked.constData();
  const QChar* end = key + walked.size();
  for (; key != end; key += kKeyLength) {
    if (!check()) break;
    if (other.Contains(PackKey(key))) result.Append(key);
  }
  return result.Finish();
}

template <typename Check>
PostingList SubtractList(const PostingList& a, const PostingList& b, Check check) {
  if (b.isEmpty()) return a;  // also the empty list when both are empty
  const KeySet absent = KeySet::Of(b);
  ResultWriter result(a.size());
  const QChar* key = a.constData();
  const QChar* end = key + a.size();
  for (; key != end; key += kKeyLength) {
    if (!check()) break;
    if (!absent.Contains(PackKey(key))) result.Append(key);
  }
  return result.Finish();
}

}  // namespace sorvane::walks
