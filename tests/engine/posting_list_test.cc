/*
 * Checks filtering, merging, intersecting and subtracting of key lists, first on hand-written
 * cases that fix order, repeats and key boundaries, then on random lists compared with the naive
 * versions. Keys turns a readable notation into a list and Render turns lists back into text, so
 * that a failure shows its keys. CountingRun counts yields, which tells how many keys an operation
 * walked, and can stop it midway. kPairs couples each operation with its naive twin and drives
 * both random tests.
 */
#include "engine/posting_list.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <random>

#include "base/win1252.h"
#include "engine/run_control.h"
#include "tests/engine/naive_posting_list.h"

namespace sorvane {
namespace {

// Lists are written as keys separated by spaces: a letter followed by the
// article number ("A1 K300"), or by its three bytes ("A[0,66,67]").
PostingList Keys(const char* text) {
  PostingList list;
  for (const QString& token : QString::fromLatin1(text).split(' ', Qt::SkipEmptyParts)) {
    int bytes[3];
    // The bracket form lets a case pick bytes that equal letter codes. For "A[0,66,67]", ten
    // characters long, mid(2, 7) leaves "0,66,67".
    if (token[1] == '[') {
      const QStringList parts = token.mid(2, token.size() - 3).split(',');
      for (int i = 0; i < 3; ++i) bytes[i] = parts[i].toInt();
    } else {
      // The number is split into three bytes, highest first: K300 gives 0, 1, 44, since 300 = 1 *
      // 256 + 44.
      const int n = token.mid(1).toInt();
      bytes[0] = n >> 16, bytes[1] = (n >> 8) & 0xFF, bytes[2] = n & 0xFF;
    }
    list += token[0];
    // Bytes go through Win1252Char because 128 to 159 do not simply map to the code points of the
    // same value.
    for (int b : bytes) list += Win1252Char(uchar(b));
  }
  return list;
}

std::string Render(const PostingList& list) {
  std::string out;
  // The loop also enters an incomplete last key and prints the bytes it has, so a stray piece
  // shows up: A1 followed by a lone "B" renders as "A[0,0,1] B[]".
  for (int j = 0; j * 4 < list.size(); ++j) {
    if (j) out += ' ';
    out += char(list[4 * j].unicode());
    out += '[';
    for (int i = 1; i < 4 && 4 * j + i < list.size(); ++i)
      out += (i > 1 ? "," : "") + std::to_string(Win1252Byte(list[4 * j + i]));
    out += ']';
  }
  return out;
}

// A run in progress whose yield counts the keys walked and, when asked,
// clears the flag at the n-th yield.
struct CountingRun {
  // With stop_at 0 the run is never stopped, because yields is already 1 at the first comparison.
  // The hook holds `this`, so the object must stay where it was built.
  explicit CountingRun(int stop_at = 0) {
    run.set_running(true);
    run.set_yield_hook([this, stop_at] {
      if (++yields == stop_at) run.set_running(false);
    });
  }
  RunControl run;
  int yields = 0;
};

using Operation = std::function<PostingList(const PostingList&, const PostingList&, RunControl&)>;

// Gives the filter the same signature as the other operations, so one table can hold them all; the
// second list carries the category letters.
PostingList Filter(const PostingList& list, const PostingList& letters, RunControl& run) {
  return FilterByCategory(list, letters, run);
}

TEST(PostingList, EdgeCases) {
  // Merging starts from the longer list, or from b on a tie, and appends what the other adds: A1
  // A2 with A3 A1 gives A3 A1 A2. Intersecting walks the shorter list, or a on a tie, and keeps
  // its order. In the boundary cases, A[0,66,67] D[0,0,1] contains the text of B[67,68,0] at
  // offset 2, which is not a multiple of four and so is no match.
  struct Case {
    const char* what;
    Operation op;
    PostingList a, b;  // for Filter: the list and the letters
    PostingList expected;
  } cases[] = {
      {"filter, all letters", Filter, Keys("A1 B2 K3 A4 C5"), "ABCDEFGHIJK",
       Keys("A1 B2 K3 A4 C5")},
      {"filter, K and A", Filter, Keys("A1 B2 K3 A4 C5"), "KA", Keys("A1 K3 A4")},
      {"filter, no letters", Filter, Keys("A1 B2"), "", ""},
      {"filter, empty list", Filter, "", "AB", ""},
      {"filter, number bytes are not the letter", Filter, Keys("A[66,66,66] B[65,65,65]"), "B",
       Keys("B[65,65,65]")},
      {"merge, empty first", MergeLists, "", Keys("A1 A2"), Keys("A1 A2")},
      {"merge, empty second", MergeLists, Keys("A1 A2"), "", Keys("A1 A2")},
      {"merge, same length: b first", MergeLists, Keys("A1 A2"), Keys("A3 A1"), Keys("A3 A1 A2")},
      {"merge, a longer holds b", MergeLists, Keys("A1 A2 A3"), Keys("A3 A1"), Keys("A1 A2 A3")},
      {"merge, b longer", MergeLists, Keys("C7 A2"), Keys("A1 A2 A3"), Keys("A1 A2 A3 C7")},
      {"merge, repeats", MergeLists, Keys("A1 A1 A2"), Keys("B1 B1"), Keys("A1 A1 A2 B1")},
      {"merge, key across a boundary", MergeLists, Keys("A[0,66,67] D[0,0,1]"), Keys("B[67,68,0]"),
       Keys("A[0,66,67] D[0,0,1] B[67,68,0]")},
      {"merge, case matters", MergeLists, Keys("A1 A2"), Keys("a1"), Keys("A1 A2 a1")},
      {"intersect, nothing in common", IntersectLists, Keys("A1 A2"), Keys("B1 B2 B3"), ""},
      {"intersect, with itself", IntersectLists, Keys("A1 B2 A3"), Keys("A1 B2 A3"),
       Keys("A1 B2 A3")},
      {"intersect, empty", IntersectLists, Keys("A1"), "", ""},
      {"intersect, repeats of the walked list", IntersectLists, Keys("A1 A1 A2"),
       Keys("A4 A2 A3 A1"), Keys("A1 A1 A2")},
      {"intersect, b shorter: b's order", IntersectLists, Keys("A1 A2 A3 A4"), Keys("A3 A1"),
       Keys("A3 A1")},
      {"intersect, same length: a's order", IntersectLists, Keys("A1 A2"), Keys("A2 A1"),
       Keys("A1 A2")},
      {"intersect, key across a boundary", IntersectLists, Keys("B[67,68,0]"),
       Keys("A[0,66,67] D[0,0,1]"), ""},
      {"intersect, case matters", IntersectLists, Keys("a1"), Keys("A1 B1"), ""},
      {"subtract, b much shorter", SubtractList, Keys("A1 A2 A3 A4 A5"), Keys("A4 A2"),
       Keys("A1 A3 A5")},
      {"subtract, b longer: a's order", SubtractList, Keys("A3 A1 A7"), Keys("A1 A2 A4 A5 A6"),
       Keys("A3 A7")},
      {"subtract, itself", SubtractList, Keys("A1 A2"), Keys("A1 A2"), ""},
      {"subtract, from empty", SubtractList, "", Keys("A1 A2"), ""},
      {"subtract, nothing", SubtractList, Keys("A2 A1"), "", Keys("A2 A1")},
      {"subtract, repeats", SubtractList, Keys("A1 A2 A1"), Keys("A2"), Keys("A1 A1")},
      {"subtract, key across a boundary", SubtractList, Keys("B[67,68,0]"),
       Keys("A[0,66,67] D[0,0,1]"), Keys("B[67,68,0]")},
  };
  for (const Case& c : cases) {
    CountingRun run;
    EXPECT_EQ(Render(c.op(c.a, c.b, run.run)), Render(c.expected)) << c.what;
  }
}

TEST(PostingList, KeysOfNulCharactersAreKeysLikeAnyOther) {
  // Built by count and character, since a C string would end at its first NUL.
  const PostingList nul(4, QChar(0));
  const PostingList list = nul + Keys("A1");
  CountingRun run;
  EXPECT_EQ(MergeLists(nul, Keys("A1 A2"), run.run), Keys("A1 A2") + nul);
  EXPECT_EQ(MergeLists(list, nul, run.run), list);
  EXPECT_EQ(IntersectLists(nul, list, run.run), nul);
  // A0 supplies three NUL characters in a row, one short of the key.
  EXPECT_EQ(IntersectLists(nul, Keys("A0 B2"), run.run), "");
  EXPECT_EQ(SubtractList(list, nul, run.run), Keys("A1"));
  EXPECT_EQ(FilterByCategory(list, QString(QChar(0)), run.run), nul);
}

TEST(PostingList, TrailingPiecesAreDropped) {
  const PostingList list = Keys("A1 B2");
  EXPECT_EQ(WholeKeys(list), list);
  EXPECT_EQ(WholeKeys(list + "A"), list);
  EXPECT_EQ(WholeKeys(list + "ABC"), list);
  EXPECT_EQ(WholeKeys("AB"), "");

  CountingRun run;
  EXPECT_EQ(FilterByCategory(list + "AB", "ABCDEFGHIJK", run.run), list);
  EXPECT_EQ(FilterByCategory(list + "AB", "A", run.run), Keys("A1"));
  EXPECT_EQ(MergeLists(list + "xyz", Keys("C3"), run.run), list + Keys("C3"));
  EXPECT_EQ(MergeLists(Keys("C3") + "B", "", run.run), Keys("C3"));
  EXPECT_EQ(SubtractList(list + "xy", "", run.run), list);
  EXPECT_EQ(IntersectLists(list, Keys("B2") + "A", run.run), Keys("B2"));
  // Filtering by "A" walks two keys, the merge walks C3 and the intersection walks B2. The full
  // alphabet and the empty lists cause no walk at all.
  EXPECT_EQ(run.yields, 2 + 1 + 1);  // whole keys only: the pieces are never walked
}

// Random lists over a few letters and byte values, so that repeats, shared
// keys and keys that occur across a boundary are all common.
class RandomLists {
 public:
  explicit RandomLists(unsigned seed) : random_(seed) {}
  PostingList List(int max_keys) {
    static const char16_t kLetters[] = u"ABDa";
    static const int kBytes[] = {0, 65, 66, 67, 68, 97, 128, 255};
    PostingList list;
    const int n = Below(max_keys + 1);
    for (int j = 0; j < n; ++j) {
      list += QChar(kLetters[Below(4)]);
      // The first two bytes come from 0, 65 and 66 and the last from all eight values, so 4 * 3 *
      // 3 * 8 = 288 keys are possible, many with bytes that look like letters.
      for (int i = 0; i < 3; ++i) list += Win1252Char(uchar(kBytes[Below(i == 2 ? 8 : 3)]));
    }
    return list;
  }
  PostingList Letters() {
    // About one draw in five is the full alphabet, which returns the list unwalked; the others are
    // subsets of five letters, possibly empty.
    if (Below(5) == 0) return "ABCDEFGHIJK";
    PostingList letters;
    for (QChar c : QStringView(u"KDBAa"))
      if (Below(2)) letters += c;
    return letters;
  }
  // Both bounds are inclusive, so the result is 0 to n - 1 and n must be at least 1.
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

 private:
  std::mt19937 random_;
};

struct Pair {
  const char* name;
  Operation fast, naive;
  // Set when the second argument is a string of category letters, so that the random tests do not
  // pass a key list there.
  bool takes_letters = false;
};
const Pair kPairs[] = {
    {"filter", Filter,
     [](const PostingList& l, const PostingList& s, RunControl& r) {
       return naive::FilterByCategory(l, s, r);
     },
     true},
    {"merge", MergeLists, naive::MergeLists},
    {"intersect", IntersectLists, naive::IntersectLists},
    {"subtract", SubtractList, naive::SubtractList},
};

TEST(PostingList, AgreesWithTheNaiveVersionOnRandomLists) {
  RandomLists random(20261222);
  for (int round = 0; round < 400; ++round) {
    for (const Pair& p : kPairs) {
      const PostingList a = random.List(30);
      // Odd rounds draw b from the same range of lengths as a; even rounds keep it to six keys, so
      // that b is usually the shorter list.
      const PostingList b = p.takes_letters ? random.Letters() : random.List(round % 2 ? 30 : 6);
      CountingRun fast_run, naive_run;
      ASSERT_EQ(Render(p.fast(a, b, fast_run.run)), Render(p.naive(a, b, naive_run.run)))
          << p.name << " round " << round << "\n a=" << Render(a) << "\n b=" << Render(b);
      // Equal contents could still come from walking the other list; equal yield counts rule that
      // out whenever the lengths differ.
      ASSERT_EQ(fast_run.yields, naive_run.yields) << p.name << " walked another list";
    }
  }
}

TEST(PostingList, AStopAtTheNthKeyReturnsWhatWasBuiltBefore) {
  RandomLists random(7);
  for (int round = 0; round < 100; ++round) {
    for (const Pair& p : kPairs) {
      const PostingList a = random.List(20);
      // The letters are fixed and fall short of the full alphabet, so the filter really walks its
      // list and can be stopped.
      const PostingList b = p.takes_letters ? "BAa" : random.List(20);
      const int stop_at = 1 + random.Below(20);
      CountingRun fast_run(stop_at), naive_run(stop_at);
      ASSERT_EQ(Render(p.fast(a, b, fast_run.run)), Render(p.naive(a, b, naive_run.run)))
          << p.name << " stop at " << stop_at << "\n a=" << Render(a) << "\n b=" << Render(b);
      // An upper bound, because a short list may end before the stop is reached.
      ASSERT_LE(fast_run.yields, stop_at) << p.name << " walked on after the stop";
    }
  }
}

TEST(PostingList, AStoppedMergeKeepsTheBaseAndWhatItAppended) {
  // The five-key list is the base. B1 is appended at the first yield, A2 is found at the second,
  // and the third stops the walk before B3 is added.
  CountingRun run(/*stop_at=*/3);
  EXPECT_EQ(MergeLists(Keys("A1 A2 A3 A4 A5"), Keys("B1 A2 B3 B4"), run.run),
            Keys("A1 A2 A3 A4 A5 B1"));
  EXPECT_EQ(run.yields, 3);
  EXPECT_FALSE(run.run.running());
}

TEST(PostingList, ARunThatIsNotRunningStopsAtTheFirstKey) {
  RunControl run;  // SearchRunning is false
  EXPECT_EQ(IntersectLists(Keys("A1 A2"), Keys("A1 A2 A3"), run), "");
  // The result is empty although nothing was subtracted: a stopped operation returns what it has
  // built so far, and only the run's flag tells that from a complete answer.
  EXPECT_EQ(SubtractList(Keys("A1 A2"), Keys("A3"), run), "");
  EXPECT_EQ(FilterByCategory(Keys("A1 B2"), "ABCDEFGHIJK", run), Keys("A1 B2"));  // not walked
}

}  // namespace
}  // namespace sorvane
