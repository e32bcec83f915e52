#include "database/position_list_builder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace sorvane {
namespace {

using WordLists = std::vector<std::pair<std::string, std::string>>;

// Seeded texts of words drawn unevenly from a small vocabulary (letters,
// digits, accented and non-Latin letters), so that some words are in
// nearly every text and some in a few.
std::vector<QString> Texts(int count) {
  const QStringList vocabulary = {u"de"_qs,       u"la"_qs,  u"vente"_qs, u"rétractation"_qs,
                                  u"l'été"_qs,    u"132"_qs, u"ωμέγα"_qs, u"z"_qs,
                                  u"garantie"_qs, u"à"_qs,   u"code"_qs,  u"x9"_qs};
  std::mt19937 random(7);
  std::vector<QString> texts;
  for (int t = 0; t < count; ++t) {
    QString text;
    const int words = 1 + int(random() % 40);
    for (int w = 0; w < words; ++w) {
      const unsigned r = random() % 100;
      text += vocabulary[r < 50 ? r % 3 : r % vocabulary.size()];
      text += (random() % 9 == 0) ? u"  "_qs : u" "_qs;
    }
    texts.push_back(text);
  }
  return texts;
}

WordLists Build(const std::vector<QString>& texts, const QString& folder, std::size_t budget,
                std::size_t* runs = nullptr, Status* status = nullptr,
                std::vector<std::uint32_t>* by_end = nullptr, std::size_t ended_after = 0) {
  PositionListBuilder builder(folder, budget);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (ended_after > 0 && i % ended_after == 0) builder.EndOfTexts();
    builder.Add(std::uint32_t(i + 1), TextTokensOf(QStringView(texts[i])));
  }
  WordLists lists;
  const Status s = builder.Finish([&](std::string_view word, std::string_view list) {
    lists.emplace_back(word, list);
    return Status::Ok();
  });
  if (runs) *runs = builder.runs_spilled();
  if (status) *status = s;
  if (by_end) *by_end = builder.TakeByEnd();
  return lists;
}

// Lists spilled in runs of every size, down to one text a run, join into
// the very lists held whole, and the temporary file leaves nothing in the
// folder.
TEST(PositionListBuilder, SpilledRunsJoinIntoTheListsHeldWhole) {
  const std::vector<QString> texts = Texts(3000);
  QTemporaryDir folder;
  std::size_t runs = 0;
  std::vector<std::uint32_t> by_end;
  const WordLists whole =
      Build(texts, folder.path(), std::size_t(1) << 30, &runs, nullptr, &by_end);
  ASSERT_EQ(runs, 0u);
  ASSERT_GT(whole.size(), 10u);
  for (std::size_t i = 1; i < whole.size(); ++i) EXPECT_LT(whole[i - 1].first, whole[i].first);
  // by_end: the same words, ordered by their bytes read backwards.
  ASSERT_EQ(by_end.size(), whole.size());
  for (std::size_t i = 1; i < by_end.size(); ++i) {
    const std::string& a = whole[by_end[i - 1]].first;
    const std::string& b = whole[by_end[i]].first;
    EXPECT_LT(std::string(a.rbegin(), a.rend()), std::string(b.rbegin(), b.rend()));
  }
  // Texts that still come after the end was announced join all the same.
  EXPECT_EQ(Build(texts, folder.path(), std::size_t(1) << 30, nullptr, nullptr, nullptr, 700),
            whole);
  for (const std::size_t budget : {std::size_t(1), std::size_t(700), std::size_t(16) << 10}) {
    SCOPED_TRACE(budget);
    EXPECT_EQ(Build(texts, folder.path(), budget, &runs), whole);
    EXPECT_GT(runs, 1u);
    EXPECT_TRUE(
        QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
            .isEmpty());
  }
}

// A folder where the runs cannot be written fails the build's end and
// gives no list; the writer never waits on the builder meanwhile.
TEST(PositionListBuilder, ARunThatCannotBeWrittenFailsTheFinish) {
  QTemporaryDir folder;
  Status status = Status::Ok();
  const WordLists lists = Build(Texts(500), folder.filePath(u"missing"_qs), 1, nullptr, &status);
  EXPECT_FALSE(status.ok());
  EXPECT_TRUE(lists.empty());
}

}  // namespace
}  // namespace sorvane
