#include "engine/key_presence.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "engine/key_set.h"

namespace sorvane {
namespace {

// Lists drawn from a pool of distinct keys (the all-U+0000 key among them),
// so that repeats within a list and keys shared by both are common.
class KeyPool {
 public:
  KeyPool(int distinct, unsigned seed) : random_(seed) {
    keys_.push_back(QString(4, QChar(0)));
    std::uniform_int_distribution<int> unit(0, 0xFFFF);
    while (int(keys_.size()) < distinct) {
      QString key;
      for (int i = 0; i < 4; ++i) key += QChar(char16_t(i == 0 ? u'A' + unit(random_) % 11 : unit(random_)));
      keys_.push_back(key);
    }
  }
  PostingList List(int count) {
    std::uniform_int_distribution<int> pick(0, int(keys_.size()) - 1);
    PostingList list;
    list.reserve(4 * count);
    for (int j = 0; j < count; ++j) list += keys_[pick(random_)];
    return list;
  }

 private:
  std::mt19937 random_;
  std::vector<QString> keys_;
};

std::vector<uint8_t> ReferencePresentIn(const PostingList& walked, const PostingList& other) {
  std::set<QString> set;
  for (int j = 0; j < KeyCount(other); ++j) set.insert(other.mid(4 * j, 4));
  std::vector<uint8_t> flags;
  for (int j = 0; j < KeyCount(walked); ++j) flags.push_back(set.count(walked.mid(4 * j, 4)));
  return flags;
}

std::vector<uint8_t> ReferenceNewTo(const PostingList& walked, const PostingList& base) {
  std::set<QString> seen;
  for (int j = 0; j < KeyCount(base); ++j) seen.insert(base.mid(4 * j, 4));
  std::vector<uint8_t> flags;
  for (int j = 0; j < KeyCount(walked); ++j) flags.push_back(seen.insert(walked.mid(4 * j, 4)).second);
  return flags;
}

// Small lists use one table; large ones are split into partitions. Both
// must give the flags of a plain set.
TEST(KeyPresence, AgreesWithAPlainSetForSmallAndPartitionedLists) {
  const struct { int distinct, walked, other; } sizes[] = {
      {50, 40, 60}, {3000, 5000, 2000}, {60000, 70000, 50000}, {100000, 10000, 150000}};
  for (const auto& s : sizes) {
    KeyPool pool(s.distinct, unsigned(s.walked));
    const PostingList walked = pool.List(s.walked), other = pool.List(s.other);
    EXPECT_EQ(PresentIn(walked, other), ReferencePresentIn(walked, other)) << s.walked;
    EXPECT_EQ(NewTo(walked, other), ReferenceNewTo(walked, other)) << s.walked;
  }
}

TEST(KeyPresence, AKeyMatchesOnlyAtKeyBoundaries) {
  const PostingList other = QStringLiteral("ABCDEFGH");  // holds "BCDE" only across keys
  EXPECT_EQ(PresentIn(QStringLiteral("BCDEEFGHABCD"), other), (std::vector<uint8_t>{0, 1, 1}));
  EXPECT_EQ(NewTo(QStringLiteral("BCDEBCDEabcd"), other), (std::vector<uint8_t>{1, 0, 1}));
}

TEST(KeySet, GrowsPastItsExpectedSize) {
  KeySet set(1);
  for (uint64_t k = 0; k < 1000; ++k) EXPECT_TRUE(set.Insert(k * 0x10001)) << k;
  for (uint64_t k = 0; k < 1000; ++k) EXPECT_FALSE(set.Insert(k * 0x10001)) << k;
  EXPECT_TRUE(set.Contains(0));
  EXPECT_FALSE(set.Contains(1));
}

}  // namespace
}  // namespace sorvane
