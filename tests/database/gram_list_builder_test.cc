#include "database/gram_list_builder.h"

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <cstdlib>
#include <map>

#include "database/distinct_grams.h"
#include "database/text_index_format.h"
#include "text/text_grams.h"

namespace sorvane {
namespace {

// Texts across several of the builder's batches, narrow and wide, with
// grams repeated within a text: each gram's list holds the ids of the texts
// that hold it, each once, in order, whatever batch they fell in.
TEST(GramListBuilder, ListsHoldEachTextOnceInOrderAcrossBatches) {
  std::map<std::uint32_t, std::vector<std::uint32_t>> expected;
  GramListBuilder builder;
  DistinctGrams distinct;
  for (std::uint32_t id = 1; id <= 10000; ++id) {
    QString text = u"xyzxyz"_qs;
    if (id % 3 == 0) text += u" abc"_qs;
    if (id % 1000 == 7) text += u" σοφ"_qs;
    std::vector<std::uint32_t> grams;
    ForEachGram(QStringView(text), [&](std::uint32_t g) { grams.push_back(g); });
    std::sort(grams.begin(), grams.end());
    grams.erase(std::unique(grams.begin(), grams.end()), grams.end());
    for (std::uint32_t g : grams) expected[g].push_back(id);
    std::vector<std::uint32_t> distinct_grams;
    distinct.Of(QStringView(text), distinct_grams);
    builder.Add(id, std::move(distinct_grams));
  }
  const GramListBuilder::Lists lists = builder.Finish();
  ASSERT_EQ(lists.grams.size(), expected.size());
  for (size_t n = 0; n < lists.grams.size(); ++n) {
    const std::string& bytes = lists.ids[n];
    EXPECT_EQ(ReadIds(QByteArrayView(bytes.data(), qsizetype(bytes.size())), 100000),
              expected[lists.grams[n]])
        << std::hex << lists.grams[n];
  }
}

// A builder ended without Finish(), its thread still joining texts to their
// lists, stops that thread and lets the process go on to a normal end (a
// thread left running would end it with std::terminate).
TEST(GramListBuilderDeathTest, ABuilderLeftUnfinishedStopsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        {
          GramListBuilder builder;
          for (std::uint32_t id = 1; id <= 300; ++id) builder.Add(id, {0x616263, 0x626364});
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace sorvane
