// The table-handle contract, run against every kind of store on the same
// small library (the rows of the tiny Access fixture).
#include <gtest/gtest.h>

#include <QStringList>

#include "base/run_time_error.h"
#include "base/win1252.h"
#include "tests/support/library_fixtures.h"

namespace sorvane {
namespace {

using testing::AllStoreKinds;
using testing::StoreKind;

// Holds every store kind to one behaviour by opening the same six articles and ten words through
// each and comparing walks, seeks, bookmarks and errors. SetUp opens a new library for each test,
// so no position or selected index carries over from one test to another. Tests take a table
// handle from library_, place it with a move, seek or bookmark, then let a helper read from there.
// Expected values are written out in the tests or taken from rows_, the rows the store was opened
// with.
class TableContractTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.isValid());
    rows_ = testing::RowsFromFixtureJson(testing::AccessFixture(QStringLiteral("tiny.json")));
    // Later tests index into these rows, at(5) included, so a changed fixture stops here.
    ASSERT_EQ(rows_.donnees->size(), 6u);
    library_ = GetParam().open(rows_, QStringLiteral("tiny.mdb"), scratch_.path());
    ASSERT_TRUE(library_);
  }

  // "CO000001 CO000002 ..." from the current record on, to the end.
  static QString WalkArticles(Table& t) {
    QStringList seen;
    for (; !t.Eof(); t.MoveNext()) seen << t.Text(u"référence") + t.Text(u"numart");
    return seen.join(u' ');
  }
  // Stops at Eof or after `limit` words, and leaves the handle on the record after the last word
  // read.
  static QString WalkWords(Table& t, int limit = 100) {
    QStringList seen;
    for (; !t.Eof() && limit-- > 0; t.MoveNext()) seen << t.Text(u"mot");
    return seen.join(u' ');
  }
  // Reading a field at Eof throws, so the end is turned into a marker that tables of cases can
  // compare.
  static QString Here(Table& t, const char16_t* field) {
    return t.Eof() ? QStringLiteral("<eof>") : t.Text(field);
  }

  QTemporaryDir scratch_;
  LibraryRows rows_;
  std::unique_ptr<ArticleLibrary> library_;
};

TEST_P(TableContractTest, DonneesWalksStoredOrderUntilAnIndexIsSelected) {
  Table& t = library_->donnees();
  EXPECT_EQ(t.CurrentIndex(), QString());
  EXPECT_EQ(t.RecordCount(), 6);
  // A newly opened handle already stands on its first record, hence no MoveFirst before this walk.
  EXPECT_EQ(WalkArticles(t), "CO000001 CO000002 JP001000 VP000007 CL000128 DI000156");
  t.MoveFirst();
  EXPECT_EQ(WalkArticles(t), "CO000001 CO000002 JP001000 VP000007 CL000128 DI000156");

  ASSERT_TRUE(t.SelectIndex(u"primarykey"));
  EXPECT_EQ(t.CurrentIndex(), "primarykey");
  t.MoveFirst();
  EXPECT_EQ(WalkArticles(t), "CL000128 CO000001 CO000002 DI000156 JP001000 VP000007");
  // A refused index returns false and leaves the current one selected.
  EXPECT_FALSE(t.SelectIndex(u"autre"));
  EXPECT_EQ(t.CurrentIndex(), "primarykey");
  ASSERT_TRUE(t.SelectIndex(u""));  // back to the stored order
  EXPECT_EQ(t.CurrentIndex(), QString());
  // The previous walk ended at Eof, so this one also shows that going back to stored order returns
  // the handle to the first record.
  EXPECT_EQ(WalkArticles(t), "CO000001 CO000002 JP001000 VP000007 CL000128 DI000156");
}

TEST_P(TableContractTest, DonneesSeeks) {
  Table& t = library_->donnees();
  ASSERT_TRUE(t.SelectIndex(u"primarykey"));
  struct Case {
    SeekComparison comparison;
    QString key1;
    std::optional<QString> key2;
    QString walk;  // from the landing record on; empty: NoMatch
  };
  using enum SeekComparison;
  // Without key2 only the code is compared, so an equal seek on CO lands on the first CO article.
  // Keys are exact text: 1000 does not find 001000, nor co CO. A walk continues past the match to
  // the end of the index.
  const Case cases[] = {
      {kGreaterOrEqual, "CO", {}, "CO000001 CO000002 DI000156 JP001000 VP000007"},
      {kGreaterOrEqual, "EU", {}, "JP001000 VP000007"},  // no EU article: next code
      {kGreaterOrEqual, "CO", "000002", "CO000002 DI000156 JP001000 VP000007"},
      {kGreaterOrEqual, "CO", "000003", "DI000156 JP001000 VP000007"},
      {kGreaterOrEqual, "ZZ", {}, ""},
      {kGreaterOrEqual, "", {}, "CL000128 CO000001 CO000002 DI000156 JP001000 VP000007"},
      {kEqual, "JP", "001000", "JP001000 VP000007"},
      {kEqual, "CO", {}, "CO000001 CO000002 DI000156 JP001000 VP000007"},
      {kEqual, "JP", "1000", ""},
      {kEqual, "JP", "001001", ""},
      {kEqual, "EU", {}, ""},
      {kEqual, "co", "000001", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key1.toStdString() + " " + c.key2.value_or("-").toStdString());
    // The last walk left the handle at Eof; moving off it first means that Eof after a failed seek
    // is the seek's own doing.
    t.MoveFirst();
    t.Seek(c.comparison, c.key1, c.key2);
    EXPECT_EQ(t.NoMatch(), c.walk.isEmpty());
    EXPECT_EQ(t.Eof(), c.walk.isEmpty());
    EXPECT_EQ(WalkArticles(t), c.walk);
  }
  t.Seek(kEqual, "DI", QStringLiteral("000156"));
  // DI000156 is sixth in stored order but fourth in the index, so a text fetched by index position
  // would be the wrong one.
  EXPECT_EQ(t.Text(u"contenu"), rows_.donnees->at(5).contenu);
}

TEST_P(TableContractTest, DicoIsOnPrimarykeyInPrimaryFormOrder) {
  Table& t = library_->dico();
  EXPECT_EQ(t.CurrentIndex(), "primarykey");
  EXPECT_EQ(t.RecordCount(), 10);
  t.MoveFirst();
  // No SelectIndex is needed, unlike donnees. ÉTÉ sits between ET and LE by its primary form ETE;
  // by code units alone it would come last.
  EXPECT_EQ(WalkWords(t), "CHAT CHIEN CLAUSE CONTRAT DOUANIER DU EN ET ÉTÉ LE");
}

TEST_P(TableContractTest, DicoSeeks) {
  Table& t = library_->dico();
  using enum SeekComparison;
  // Seeks use the index's two-step order. ÉT shares the primary form of ET but its É sorts later,
  // so it skips ET and lands on ÉTÉ; été ties with ÉTÉ on ETE, sorts after it and lands on LE. An
  // equal seek wants the exact spelling, so ETE does not find ÉTÉ.
  const struct {
    SeekComparison comparison;
    QString key;
    QString landing;  // "<eof>" with NoMatch
  } cases[] = {
      {kGreaterOrEqual, "CH", "CHAT"},
      {kGreaterOrEqual, "CHIEN", "CHIEN"},
      {kGreaterOrEqual, "CHIENS", "CLAUSE"},
      {kGreaterOrEqual, "ETE", "ÉTÉ"},
      {kGreaterOrEqual, "ÉT", "ÉTÉ"},
      {kGreaterOrEqual, "été", "LE"},
      {kGreaterOrEqual, "chien", "CLAUSE"},
      {kGreaterOrEqual, "", "CHAT"},
      {kGreaterOrEqual, "M", "<eof>"},
      {kEqual, "ÉTÉ", "ÉTÉ"},
      {kEqual, "ETE", "<eof>"},
      {kEqual, "chien", "<eof>"},
      {kEqual, "CHIE", "<eof>"},
      {kEqual, "LE", "LE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key.toStdString());
    t.Seek(c.comparison, c.key);
    EXPECT_EQ(t.NoMatch(), c.landing == "<eof>");
    EXPECT_EQ(Here(t, u"mot"), c.landing);
  }
  // After an equal seek the walk goes on in index order.
  t.Seek(kEqual, "ET");
  EXPECT_EQ(WalkWords(t), "ET ÉTÉ LE");
}

TEST_P(TableContractTest, DicoListeReadsEveryKeyCharacter) {
  Table& t = library_->dico();
  t.Seek(SeekComparison::kEqual, "CHIEN");
  ASSERT_FALSE(t.NoMatch());
  // Three keys of a letter and three bytes, high byte first: A 1, C 1000 (0003E8) and K 156
  // (00009C). They cover NULs, a control character and a byte whose character has another code.
  const PostingList expected = DecodeWin1252(QByteArray::fromHex("41000001430003E84B00009C"));
  EXPECT_EQ(t.List(u"liste"), expected);
  EXPECT_EQ(t.Text(u"liste"), expected);
  EXPECT_EQ(expected[1], QChar(0x00));
  EXPECT_EQ(expected[6], QChar(0x03));
  EXPECT_EQ(expected[11], QChar(0x0153));  // byte 156 is œ
}

TEST_P(TableContractTest, BookmarksReturnToARecordInEitherOrder) {
  Table& dico = library_->dico();
  dico.Seek(SeekComparison::kGreaterOrEqual, "CL");
  const Table::Bookmark clause = dico.GetBookmark();
  dico.Seek(SeekComparison::kEqual, "LE");
  dico.GoToBookmark(clause);
  EXPECT_EQ(WalkWords(dico, 2), "CLAUSE CONTRAT");

  Table& donnees = library_->donnees();
  donnees.MoveFirst();
  donnees.MoveNext();
  donnees.MoveNext();
  const Table::Bookmark jp = donnees.GetBookmark();
  donnees.MoveFirst();
  donnees.GoToBookmark(jp);
  EXPECT_EQ(WalkArticles(donnees), "JP001000 VP000007 CL000128 DI000156");
  ASSERT_TRUE(donnees.SelectIndex(u"primarykey"));
  // The bookmark was taken in stored order and names the record, not a place in the walk. What
  // follows it depends on the order now selected: three articles before, only VP000007 here.
  donnees.GoToBookmark(jp);
  EXPECT_EQ(WalkArticles(donnees), "JP001000 VP000007");
}

TEST_P(TableContractTest, HandlesKeepTheirOwnPositions) {
  Table& dico = library_->dico();
  Table& donnees = library_->donnees();
  dico.Seek(SeekComparison::kEqual, "DU");
  donnees.MoveFirst();
  donnees.MoveNext();
  // Moving donnees must leave dico where its seek put it.
  EXPECT_EQ(Here(dico, u"mot"), "DU");
  EXPECT_EQ(Here(donnees, u"numart"), "000002");
  Table& parametres = library_->parametres();
  EXPECT_EQ(Here(parametres, u"nbarticles"), rows_.parametres->at(0));
}

TEST_P(TableContractTest, MisuseThrowsRunTimeError) {
  Table& donnees = library_->donnees();
  EXPECT_THROW(donnees.Seek(SeekComparison::kEqual, "CO"), RunTimeError);  // no index yet
  EXPECT_THROW(donnees.Text(u"mot"), RunTimeError);
  EXPECT_EQ(donnees.Text(u"NUMART"), "000001");  // field names ignore case
  Table& dico = library_->dico();
  // Z lies beyond the last word, LE, so the handle has no current record. Moving on, reading and
  // bookmarking then all throw, which is why loops test Eof first.
  dico.Seek(SeekComparison::kGreaterOrEqual, "Z");
  EXPECT_THROW(dico.MoveNext(), RunTimeError);
  EXPECT_THROW(dico.Text(u"mot"), RunTimeError);
  EXPECT_THROW(dico.GetBookmark(), RunTimeError);
  // An unknown index is answered with false, not an exception.
  EXPECT_FALSE(library_->parametres().SelectIndex(u"primarykey"));
  library_->Close();
  // MoveFirst is allowed at Eof, so this throw comes from the closed library, not from the failed
  // seek above.
  EXPECT_THROW(dico.MoveFirst(), RunTimeError);
}

// Includes the kinds that cannot be written, which StoreRowsTest leaves out.
INSTANTIATE_TEST_SUITE_P(AllStores, TableContractTest, ::testing::ValuesIn(AllStoreKinds()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace sorvane
