#include "engine/slot_merger.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "base/win1252.h"
#include "engine/posting_list.h"

namespace sorvane {
namespace {

// A random list of keys drawn from a small alphabet, so that lists overlap
// and hold repeats; number bytes include 0, letters and bytes 128..159.
// Most are article keys, numbers far apart among them; some are not (a
// lower-case letter, a letter past K, a character that no byte gives), and
// one of those has the same number characters as an article key.
PostingList RandomList(std::mt19937& random, int max_keys) {
  static const char16_t kLetters[] = {u'A', u'B', u'K', u'A', u'B', u'K', u'a', u'L'};
  const int keys = std::uniform_int_distribution<int>(0, max_keys)(random);
  PostingList list;
  for (int k = 0; k < keys; ++k) {
    list += QChar(kLetters[random() % std::size(kLetters)]);
    list += random() % 8 ? Win1252Char(uchar(random() % 2 ? 0 : 200)) : QChar(u'\u0100');
    list += Win1252Char(random() % 2 ? 'B' : 0);
    list += Win1252Char(uchar(random() % 2 ? random() % 12 : 128 + random() % 4));
  }
  return list;
}

TEST(SlotMerger, GivesWhatRepeatedMergesGiveWithTheSameYields) {
  std::mt19937 random(20261222);
  for (int round = 0; round < 300; ++round) {
    RunControl run_merger, run_lists;
    int yields_merger = 0, yields_lists = 0;
    run_merger.set_running(true);
    run_lists.set_running(true);
    run_merger.set_yield_hook([&] { ++yields_merger; });
    run_lists.set_yield_hook([&] { ++yields_lists; });

    SlotMerger merger;
    PostingList slot;
    std::vector<PostingList> merged;
    const int merges = 1 + round % 7;
    for (int m = 0; m < merges; ++m) {
      // Now and then a list merged before comes again, through MergeHeld;
      // it may be as long as the slot, whose order it then gives.
      const bool again = !merged.empty() && random() % 3 == 0;
      PostingList list =
          again ? merged[random() % merged.size()] : RandomList(random, 1 + round % 40);
      if (!again && round % 5 == 0) list += u"AB";  // a trailing piece, dropped
      ASSERT_TRUE(again ? merger.MergeHeld(list, run_merger) : merger.Merge(list, run_merger));
      slot = MergeLists(slot, list, run_lists);
      ASSERT_EQ(merger.slot(), slot) << "round " << round << ", merge " << m;
      merged.push_back(list);
    }
    EXPECT_EQ(yields_merger, yields_lists) << "round " << round;
  }
}

TEST(SlotMerger, StopsAtTheKeyWhereTheRunIsStopped) {
  RunControl run;
  run.set_running(true);
  int yields = 0;
  run.set_yield_hook([&] {
    if (++yields == 3) run.set_running(false);
  });
  SlotMerger merger;
  const PostingList six =
      DecodeWin1252(QByteArrayView("A\0\0\1A\0\0\2A\0\0\3B\0\0\1B\0\0\2B\0\0\3", 24));
  const PostingList two = DecodeWin1252(QByteArrayView("C\0\0\1C\0\0\2", 8));
  ASSERT_TRUE(merger.Merge(two, run));  // becomes the slot: no walk
  EXPECT_EQ(yields, 0);
  ASSERT_TRUE(merger.Merge(six, run));  // six is the base; the two old keys are walked
  EXPECT_EQ(yields, 2);
  EXPECT_FALSE(merger.Merge(two, run));  // the stop comes at the first key walked
  EXPECT_EQ(yields, 3);

  // A list the slot holds already stops at its first key as well.
  yields = 0;
  run.set_running(true);
  run.set_yield_hook([&] {
    if (++yields == 2) run.set_running(false);
  });
  EXPECT_FALSE(merger.MergeHeld(two, run));
  EXPECT_EQ(yields, 2);
}

}  // namespace
}  // namespace sorvane
