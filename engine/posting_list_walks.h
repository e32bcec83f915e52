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

#include "engine/key_presence.h"
#include "engine/posting_list.h"

namespace sorvane::walks {

// Appends whole keys to a result allocated once at its full size; Finish()
// cuts it to what was written (less only when the walk was stopped).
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

inline qsizetype Count(const std::vector<uint8_t>& flags, bool value) {
  qsizetype set = 0;
  for (uint8_t flag : flags) set += flag != 0;
  return value ? set : qsizetype(flags.size()) - set;
}

template <typename Check>
PostingList FilterByCategory(const PostingList& list, const QString& letters, Check check) {
  if (list.isEmpty() || letters.isEmpty()) return PostingList();
  if (letters == u"ABCDEFGHIJK") return list;
  std::bitset<0x10000> chosen;
  for (QChar c : letters) chosen.set(c.unicode());
  const QChar* begin = list.constData();
  const QChar* end = begin + list.size();
  qsizetype kept = 0;
  for (const QChar* key = begin; key != end; key += kKeyLength) kept += chosen.test(key->unicode());
  ResultWriter result(kKeyLength * kept);
  for (const QChar* key = begin; key != end; key += kKeyLength) {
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
  // A key repeated in the walked list goes in once; repeats within the
  // base stay.
  const std::vector<uint8_t> appended = NewTo(walked, base);
  ResultWriter result(base.size() + kKeyLength * Count(appended, true));
  result.AppendAll(base);
  const QChar* key = walked.constData();
  for (uint8_t append : appended) {
    if (!check()) break;
    if (append) result.Append(key);
    key += kKeyLength;
  }
  return result.Finish();
}

template <typename Check>
PostingList IntersectLists(const PostingList& a, const PostingList& b, Check check) {
  if (a.isEmpty() || b.isEmpty()) return PostingList();
  const bool walk_b = b.size() < a.size();
  const PostingList& walked = walk_b ? b : a;
  const std::vector<uint8_t> present = PresentIn(walked, walk_b ? a : b);
  ResultWriter result(kKeyLength * Count(present, true));
  const QChar* key = walked.constData();
  for (uint8_t in_other : present) {
    if (!check()) break;
    if (in_other) result.Append(key);
    key += kKeyLength;
  }
  return result.Finish();
}

template <typename Check>
PostingList SubtractList(const PostingList& a, const PostingList& b, Check check) {
  if (b.isEmpty()) return a;  // also the empty list when both are empty
  const std::vector<uint8_t> present = PresentIn(a, b);
  ResultWriter result(kKeyLength * Count(present, false));
  const QChar* key = a.constData();
  for (uint8_t in_b : present) {
    if (!check()) break;
    if (!in_b) result.Append(key);
    key += kKeyLength;
  }
  return result.Finish();
}

}  // namespace sorvane::walks
