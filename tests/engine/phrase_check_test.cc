/*
 * Runs CheckPhrases against an in-memory article table and checks which candidate keys survive,
 * how many texts were read and which counts the window was shown. ArticleTable keeps one cursor:
 * Seek places it, NoMatch reports the outcome and Text reads through it, so the order is
 * SelectIndex, Seek, then Text. Articles builds matching rows, Keys builds the candidate lists,
 * and Check bundles a window with a run already marked as running.
 */
#include "engine/phrase_check.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/run_time_error.h"
#include "engine/article_key.h"
#include "engine/headless_search_window.h"

namespace sorvane {
namespace {

// données in memory: seeks by (référence, numart), counts the texts read,
// and can fail on reading one record's contenu.
class ArticleTable : public Table {
 public:
  struct Row {
    QString reference;
    QString numart;
    QString contenu;
  };
  explicit ArticleTable(std::vector<Row> rows) : rows_(std::move(rows)) {}

  int texts_read() const { return texts_read_; }
  void fail_on(const QString& numart) { failing_numart_ = numart; }

  // An unknown index name is refused and leaves the current one in place; Seek expects
  // "primarykey" to have been chosen first.
  bool SelectIndex(QStringView index) override {
    if (index != u"primarykey") return false;
    index_ = index.toString();
    return true;
  }
  QString CurrentIndex() const override { return index_; }
  // The cursor is cleared before the scan, so a failed seek leaves -1, which both NoMatch and Eof
  // report. A seek without key2 matches nothing.
  void Seek(SeekComparison comparison, const QString& key1,
            const std::optional<QString>& key2) override {
    EXPECT_EQ(index_, u"primarykey");
    EXPECT_EQ(comparison, SeekComparison::kEqual);
    current_ = -1;
    for (int i = 0; i < int(rows_.size()); ++i) {
      if (rows_[i].reference == key1 && key2 && rows_[i].numart == *key2) current_ = i;
    }
  }
  bool NoMatch() const override { return current_ < 0; }
  void MoveFirst() override { current_ = rows_.empty() ? -1 : 0; }
  // Stepping past the last row gives -1, the same value a failed seek leaves.
  void MoveNext() override { current_ = current_ + 1 < int(rows_.size()) ? current_ + 1 : -1; }
  bool Eof() const override { return current_ < 0; }
  std::int64_t RecordCount() const override { return std::int64_t(rows_.size()); }
  Bookmark GetBookmark() const override { return current_; }
  void GoToBookmark(Bookmark bookmark) override { current_ = int(bookmark); }
  QString Text(QStringView field) const override {
    EXPECT_GE(current_, 0);
    const Row& row = rows_[current_];
    if (field == u"contenu") {
      // The throw comes before the counter moves, so a failed read is not counted in texts_read().
      if (row.numart == failing_numart_) throw RunTimeError("Erreur de lecture");
      ++texts_read_;
      return row.contenu;
    }
    if (field == u"référence") return row.reference;
    if (field == u"numart") return row.numart;
    throw RunTimeError("Unknown field");
  }
  PostingList List(QStringView) const override { return {}; }
  void Close() override {}

 private:
  std::vector<Row> rows_;
  QString index_;
  int current_ = -1;
  // Mutable because Text is const yet has to count its reads.
  mutable int texts_read_ = 0;
  QString failing_numart_;
};

// The result is dereferenced unchecked, so the number must be one that MakeArticleKey accepts.
QString Key(int number) { return *MakeArticleKey(u"CO", ArticleNumberText(number)); }

// Articles 1..count of category CO, all holding "clause abusive", except
// the numbers in `missing`, which have no record.
std::vector<ArticleTable::Row> Articles(int count, std::vector<int> missing = {}) {
  std::vector<ArticleTable::Row> rows;
  for (int n = 1; n <= count; ++n) {
    if (std::find(missing.begin(), missing.end(), n) != missing.end()) continue;
    rows.push_back(
        {"CO", ArticleNumberText(n), QString("{\\rtf1 Article %1 : clause abusive}").arg(n)});
  }
  return rows;
}

// New keys go after those already in `list`, so Keys(11, 51, Keys(1, 9)) is 1 to 9 followed by 11
// to 51.
PostingList Keys(int first, int last, PostingList list = {}) {
  for (int n = first; n <= last; ++n) list += Key(n);
  return list;
}

// The window gathers counts over successive calls to Run, so a test that compares counts uses a
// Check of its own.
struct Check {
  HeadlessSearchWindow window;
  RunControl run;
  Check() { run.set_running(true); }
  std::optional<PostingList> Run(const PostingList& answers, const QStringList& must,
                                 const QStringList& must_not, int limit, ArticleTable& table) {
    return CheckPhrases(answers, must, must_not, limit, table, window, run);
  }
};

TEST(CheckPhrases, KeepsTheFirstCandidatesUpToTheLimitAndReadsNoMore) {
  ArticleTable table(Articles(80));
  Check check;
  const auto kept = check.Run(Keys(1, 80), {"Clause Abusive"}, {}, 50, table);
  ASSERT_TRUE(kept);
  EXPECT_EQ(*kept, Keys(1, 50));
  // Thirty candidates are left when the fiftieth key is kept, and none of their texts may be read.
  EXPECT_EQ(table.texts_read(), 50);
  ASSERT_EQ(check.window.counts().size(), 51);  // one per kept key, then the final one
  EXPECT_EQ(check.window.counts()[0], "1");
  EXPECT_EQ(check.window.counts()[49], "50");
  EXPECT_EQ(check.window.counts()[50], "50");
  EXPECT_EQ(table.CurrentIndex(), u"primarykey");
}

TEST(CheckPhrases, CandidatesWithoutARecordAreDroppedUncounted) {
  ArticleTable table(Articles(80, {10}));
  Check check;
  const auto kept = check.Run(Keys(1, 80), {"clause"}, {}, 50, table);
  ASSERT_TRUE(kept);
  // Keys 1 to 9 give nine answers and 11 to 51 give forty-one, fifty in all: the missing article
  // 10 takes no place under the limit.
  EXPECT_EQ(*kept, Keys(11, 51, Keys(1, 9)));
  // Keys that cannot name an article are dropped in the same way, and a
  // trailing piece of a key is not a candidate.
  const auto odd = check.Run(QString("Z") + QChar(0) + QChar(0) + QChar(1) + Key(2) + "C\0",
                             {"clause"}, {}, 50, table);
  ASSERT_TRUE(odd);
  EXPECT_EQ(*odd, Key(2));
}

// All five articles match, yet a limit of 0 gives exactly the first, so 0 means neither "none" nor
// "no limit".
TEST(CheckPhrases, ALimitOfZeroKeepsOneAnswer) {
  ArticleTable table(Articles(5));
  Check check;
  EXPECT_EQ(check.Run(Keys(1, 5), {"abusive"}, {}, 0, table), Key(1));
}

TEST(CheckPhrases, AnEmptyListLooksNothingUp) {
  ArticleTable table(Articles(5));
  Check check;
  EXPECT_EQ(check.Run({}, {"abusive"}, {}, 50, table), PostingList());
  EXPECT_EQ(table.texts_read(), 0);
  // The final count is shown even when there was nothing to check.
  EXPECT_EQ(check.window.counts(), QStringList{"0"});
}

// Which of four articles pass each pair of phrase lists.
TEST(CheckPhrases, KeepsTheTextsWithEveryMustPhraseAndNoMustNotPhrase) {
  // Article 2 is plain text without an RTF header, and article 4 has control words inside the
  // phrase, which must not keep "Clause Abusive" from matching.
  ArticleTable table({
      {"CO", "000001",
       "{\\rtf1{\\fonttbl{\\f0 Clause Gothique;}}\\f0 La clause abusive\\par est nulle}"},
      {"CO", "000002", "L'énergie du contrat"},
      {"CO", "000003", "{\\rtf1 energie et contrat}"},
      {"CO", "000004", "{\\rtf1 Clause \\b abusive\\b0  du contrat}"},
  });
  // Case is ignored but accents count: "ÉNERGIE" finds article 2 and not article 3, which has
  // "energie". That is also why excluding "énergie" from the three texts with "contrat" leaves 3
  // and 4. An empty phrase sets no condition in either list; if it counted as found everywhere, an
  // empty must_not phrase would reject every article.
  struct Case {
    QStringList must;
    QStringList must_not;
    PostingList kept;
  } cases[] = {
      {{"Clause Abusive"}, {}, Key(1) + Key(4)},
      {{"use abu"}, {}, Key(1) + Key(4)},
      {{"ÉNERGIE"}, {}, Key(2)},
      {{"gothique"}, {}, ""},     // only in the font table
      {{"abusive est"}, {}, ""},  // across a paragraph break
      {{"contrat"}, {"énergie"}, Key(3) + Key(4)},
      {{"contrat"}, {"contrat"}, ""},
      {{""}, {}, Keys(1, 4)},
      {{}, {""}, Keys(1, 4)},
      {{"", "contrat"}, {"", "energie"}, Key(2) + Key(4)},
  };
  for (const Case& c : cases) {
    Check check;
    EXPECT_EQ(check.Run(Keys(1, 4), c.must, c.must_not, 50, table), c.kept)
        << c.must.join('|').toStdString() << " / " << c.must_not.join('|').toStdString();
  }
}

// The first two yields are each followed by a read and a count; the third clears the flag, and no
// third text is read. The result is nullopt, not the two keys already kept, so a caller can tell
// an abandoned check from a short answer.
TEST(CheckPhrases, AStopRequestAbandonsTheCheckBeforeTheNextLookUp) {
  ArticleTable table(Articles(10));
  Check check;
  int yields = 0;
  check.run.set_yield_hook([&] {
    if (++yields == 3) check.run.set_running(false);
  });
  EXPECT_EQ(check.Run(Keys(1, 10), {"abusive"}, {}, 50, table), std::nullopt);
  EXPECT_EQ(table.texts_read(), 2);
  EXPECT_EQ(check.window.counts(), (QStringList{"1", "2"}));  // no final count
}

TEST(CheckPhrases, ADatabaseErrorTravelsUp) {
  ArticleTable table(Articles(10));
  table.fail_on(ArticleNumberText(4));
  Check check;
  EXPECT_THROW(check.Run(Keys(1, 10), {"abusive"}, {}, 50, table), RunTimeError);
  // Articles 1 to 3 were read before the fourth one threw.
  EXPECT_EQ(table.texts_read(), 3);
}

}  // namespace
}  // namespace sorvane
