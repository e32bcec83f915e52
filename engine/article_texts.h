// ArticleTexts: what the phrase check and the walk over every article of
// the chosen categories need of the library, read from an index kept beside
// its tables instead of through seeks and RTF reading. The working store
// implements it; a search without it goes through the Table operations,
// with the same answers.
//
// An article is named by a ref: the record that a seek in données on a
// key's category code and ArticleNumberText of its number finds (the first
// in index order when several records have those values).
#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/posting_list.h"
#include "text/folded_text.h"

namespace sorvane {

// A set of refs (a bitmap over the refs of a library).
class ArticleSet {
 public:
  ArticleSet() = default;
  explicit ArticleSet(std::uint32_t ref_count) : words_((ref_count + 63) / 64, 0) {}
  void Insert(std::uint32_t ref) { words_[ref >> 6] |= std::uint64_t(1) << (ref & 63); }
  bool Contains(std::uint32_t ref) const {
    return (ref >> 6) < words_.size() && (words_[ref >> 6] >> (ref & 63) & 1) != 0;
  }

 private:
  std::vector<std::uint64_t> words_;
};

// The refs that may hold a phrase; when `exact`, those that do, and no
// text need be read to tell.
struct PhraseCandidates {
  ArticleSet refs;
  bool exact = false;
};

// The keys a walk over données gives, with the number of records it walks
// (records whose key cannot be made are walked but give no key).
struct WalkedKeys {
  PostingList keys;
  std::int64_t records = 0;
};

enum class WalkOrder { kStored, kPrimaryKey };

class ArticleTexts {
 public:
  virtual ~ArticleTexts() = default;

  // The ref of the record that the key names; nothing when the seek would
  // find none. REQUIRES: key has four characters.
  virtual std::optional<std::uint32_t> Find(QStringView key) = 0;

  // The folded displayed text of `ref`. The view stays valid until the
  // next call on this object.
  virtual FoldedText Text(std::uint32_t ref) = 0;

  // A set holding at least every ref whose folded text contains
  // `folded_phrase` (possibly more, unless exact: each is then verified on
  // its text), or nothing when the index cannot narrow that phrase, or when
  // reading it would cost more than the texts it could spare of the
  // `texts_ahead` that the check still expects to read.
  virtual std::optional<PhraseCandidates> Candidates(QStringView folded_phrase,
                                                     double texts_ahead) = 0;

  // Reads now what Candidates() and Find() read once per library, so that
  // later calls cost only their own lists; nothing by default.
  virtual void PrepareCandidates() {}

  // The walk of category `k` (1..11) in primarykey order, or of the whole
  // of données (k == 0) in `order`: what the record-by-record walk of the
  // Table operations gives, key for key and record for record.
  virtual WalkedKeys CategoryKeys(int k, WalkOrder order) = 0;
};

}  // namespace sorvane
