#include "engine/result_assembly.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

TEST(SortListsByLength, ShortestFirstAndTiesKeepTheirOrder) {
  struct Case {
    std::vector<PostingList> lists;
    int low, high;
    std::vector<PostingList> sorted;
  };
  // One letter stands for one four-character key.
  const auto L = [](const char* letters) {
    PostingList list;
    for (const char* c = letters; *c; ++c) list += QString(4, QChar(*c));
    return list;
  };
  const Case cases[] = {
      {{L("abcdefghijkl"), L("mnop"), L("qrst")}, 0, 2, {L("mnop"), L("qrst"), L("abcdefghijkl")}},
      {{L("qrst"), L("mnop")}, 0, 1, {L("qrst"), L("mnop")}},
      {{L("abc"), L("d"), L(""), L("ef")}, 0, 3, {L(""), L("d"), L("ef"), L("abc")}},
      {{L("abc"), L("de"), L("f"), L("")}, 1, 2, {L("abc"), L("f"), L("de"), L("")}},  // only 1..2
      {{L("ab"), L("c")}, 1, 1, {L("ab"), L("c")}},
      {{L("ab"), L("c")}, 1, 0, {L("ab"), L("c")}},
  };
  for (const Case& c : cases) {
    std::vector<PostingList> lists = c.lists;
    SortListsByLength(lists, c.low, c.high);
    EXPECT_EQ(lists, c.sorted) << c.low << ".." << c.high;
  }

  // Many lists of three lengths, each starting with its input position:
  // ties come out in input order, so the answers repeat from run to run.
  std::vector<PostingList> many;
  for (int i = 0; i < 300; ++i) {
    many.push_back(QStringLiteral("%1").arg(i, 4, 10, QChar(u'0')) + QString(4 * ((i * 7) % 3), u'x'));
  }
  SortListsByLength(many, 0, int(many.size()) - 1);
  for (size_t i = 1; i < many.size(); ++i) {
    ASSERT_LE(many[i - 1].size(), many[i].size());
    if (many[i - 1].size() == many[i].size()) {
      ASSERT_LT(many[i - 1].left(4), many[i].left(4));
    }
  }
}

}  // namespace
}  // namespace sorvane
