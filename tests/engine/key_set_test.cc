// KeySet: whole-key presence, whether the keys are set in bits or hashed.
#include "engine/key_set.h"

#include <gtest/gtest.h>

#include "tests/engine/small_library.h"

namespace sorvane {
namespace {

using testing::Keys;

TEST(KeySet, HoldsExactlyTheKeysOfItsList) {
  // The _qs suffix takes its length from the literal itself, so the embedded U+0000 characters
  // stay and the key is a full four characters long.
  const PostingList foreign = u"L\u0000\u0000\u0001"_qs;  // a key of no category
  const struct {
    const char* what;
    PostingList list;
    PostingList in, out;
  } kCases[] = {
      // A8 falls past the span of A, where the bit of B1 follows it.
      {"close numbers, in bits", Keys(u"A5 A7 B1 A5"_qs), Keys(u"A5 A7 B1"_qs),
       Keys(u"A4 A6 A8 B0 B2 C5 K7"_qs)},
      {"numbers spread too far, hashed", Keys(u"A1 A16000000 C300"_qs),
       Keys(u"A1 A16000000 C300"_qs), Keys(u"A2 A15999999 C301 A1000001"_qs)},
      {"a key of no category, hashed", Keys(u"A1 B2"_qs) + foreign, Keys(u"A1 B2"_qs) + foreign,
       Keys(u"A2 B1"_qs) + u"L\u0000\u0000\u0002"_qs},
      {"no key", PostingList(), PostingList(), Keys(u"A0 A1"_qs) + foreign},
  };
  for (const auto& c : kCases) {
    RunControl run;
    run.set_running(true);
    const std::optional<KeySet> set = KeySet::Of(c.list, run);
    ASSERT_TRUE(set) << c.what;
    // A step of kKeyLength probes whole keys. The "no key" case has an empty in list and goes
    // straight to the absent ones.
    for (qsizetype at = 0; at < c.in.size(); at += kKeyLength) {
      EXPECT_TRUE(set->Contains(QStringView(c.in).mid(at, kKeyLength))) << c.what << " " << at;
    }
    for (qsizetype at = 0; at < c.out.size(); at += kKeyLength) {
      EXPECT_FALSE(set->Contains(QStringView(c.out).mid(at, kKeyLength))) << c.what << " " << at;
    }
  }
}

TEST(KeySet, ALongListYieldsWhileItIsReadAndStops) {
  PostingList list;
  for (int n = 0; n < 3 * KeySet::kKeysPerYield; ++n) list += Keys(u"B"_qs + QString::number(n));
  RunControl run;
  run.set_running(true);
  int yields = 0;
  run.set_yield_hook([&] { ++yields; });
  ASSERT_TRUE(KeySet::Of(list, run));
  // A lower bound leaves open where exactly the pauses fall in a list of three times kKeysPerYield
  // distinct keys.
  EXPECT_GE(yields, 2);
  // This hook replaces the counting one and clears the flag at the first yield, so the result must
  // be empty rather than a set of the keys read so far.
  run.set_yield_hook([&] { run.set_running(false); });
  EXPECT_FALSE(KeySet::Of(list, run));
}

}  // namespace
}  // namespace sorvane
