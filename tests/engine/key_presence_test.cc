#include "engine/key_presence.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "engine/article_key.h"
#include "engine/key_index.h"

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
      for (int i = 0; i < 4; ++i)
        key += QChar(char16_t(i == 0 ? u'A' + unit(random_) % 11 : unit(random_)));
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
  for (int j = 0; j < KeyCount(walked); ++j)
    flags.push_back(seen.insert(walked.mid(4 * j, 4)).second);
  return flags;
}

// Small lists use one table; large ones are split into partitions; the
// table holds whichever side is smaller. All must give a plain set's flags.
TEST(KeyPresence, AgreesWithAPlainSetForSmallAndPartitionedLists) {
  const struct {
    int distinct, walked, other;
  } sizes[] = {{50, 40, 60},
               {3000, 5000, 2000},
               {60000, 70000, 50000},
               {100000, 5000, 150000},
               {100000, 40000, 150000}};
  for (const auto& s : sizes) {
    KeyPool pool(s.distinct, unsigned(s.walked));
    const PostingList walked = pool.List(s.walked), other = pool.List(s.other);
    EXPECT_EQ(PresentIn(walked, other), ReferencePresentIn(walked, other)) << s.walked;
    EXPECT_EQ(NewTo(walked, other), ReferenceNewTo(walked, other)) << s.walked;
  }
}

// Keys as a library makes them: a category letter and a number, numbers
// close together (their bytes cross 128..159, the Windows-1252 characters
// beyond Latin-1) or spread over the whole range, with or without one key
// that is no article key.
PostingList ArticleKeys(std::mt19937& random, int count, int first, int span) {
  PostingList list;
  for (int j = 0; j < count; ++j) {
    const int number = first + int(random() % unsigned(span));
    list += *MakeArticleKey(CategoryCode(1 + int(random() % 11)), ArticleNumberText(number));
  }
  return list;
}

TEST(KeyPresence, ArticleKeysAgreeWithAPlainSetWhateverTheirSpread) {
  std::mt19937 random(12);
  const struct {
    int walked, other, first, span;
  } cases[] = {
      {0, 0, 0, 1},
      {1, 0, 0, 1},
      {0, 5, 0, 10},
      {300, 200, 0, 400},            // one table
      {20000, 30000, 32000, 70000},  // bytes 128..159
      {40000, 60000, 0, 200000},
      {17000, 90000, 0, 40000},
      {20000, 30000, 0, 16777216},  // too spread for the bitmap: hash partitions
  };
  for (const auto& c : cases) {
    for (bool odd_key : {false, true}) {
      PostingList walked = ArticleKeys(random, c.walked, c.first, c.span);
      PostingList other = ArticleKeys(random, c.other, c.first, c.span);
      // A walked list running past the other's numbers, as a union may.
      walked += ArticleKeys(random, c.walked / 4, c.first + c.span, 1000);
      if (odd_key) other += QString(4, QChar(0x0080));
      EXPECT_EQ(PresentIn(walked, other), ReferencePresentIn(walked, other)) << c.walked;
      EXPECT_EQ(NewTo(walked, other), ReferenceNewTo(walked, other)) << c.walked;
      EXPECT_EQ(PresentIn(other, walked), ReferencePresentIn(other, walked)) << c.walked;
      EXPECT_EQ(NewTo(other, walked), ReferenceNewTo(other, walked)) << c.walked;
    }
  }
}

TEST(KeyPresence, AKeyMatchesOnlyAtKeyBoundaries) {
  const PostingList other = QStringLiteral("ABCDEFGH");  // holds "BCDE" only across keys
  EXPECT_EQ(PresentIn(QStringLiteral("BCDEEFGHABCD"), other), (std::vector<uint8_t>{0, 1, 1}));
  EXPECT_EQ(NewTo(QStringLiteral("BCDEBCDEabcd"), other), (std::vector<uint8_t>{1, 0, 1}));
}

TEST(KeyIndex, NumbersKeysInOrderOfFirstInsertionAndKeepsThemWhenGrowing) {
  KeyIndex index(1);
  for (uint64_t k = 0; k < 1000; ++k) {
    const KeyIndex::Entry e = index.Insert(k * 0x10001);
    EXPECT_TRUE(e.added && e.id == int(k)) << k;
  }
  for (uint64_t k = 0; k < 1000; ++k) {
    const KeyIndex::Entry e = index.Insert(k * 0x10001);
    EXPECT_TRUE(!e.added && e.id == int(k)) << k;
    EXPECT_EQ(index.Find(k * 0x10001), int(k));
  }
  EXPECT_EQ(index.size(), 1000);
  EXPECT_EQ(index.Find(1), -1);
  index.Reset(4);
  EXPECT_EQ(index.Find(0), -1);
}

}  // namespace
}  // namespace sorvane
