// Stores built from rows written in the test: the order of dico's index on
// words Access cannot hold together, missing tables, odd liste values.
#include <gtest/gtest.h>

#include <QStringList>

#include "database/sort_key.h"
#include "tests/support/library_fixtures.h"

namespace sorvane {
namespace {

// Writes small libraries row by row, has each writable store kind build them, and checks the
// order, seeks and text its table handles give back. A test fills a LibraryRows, passes it to
// Open, then moves or seeks on a Table and reads fields until Eof. Handles keep their position
// between calls, so a walk begins wherever the last move or seek left the record. The closing test
// needs no store: it checks PrimaryForm alone, whose result is the first thing dico's index
// compares.
QString Chars(const char16_t* text, int size) { return QString::fromUtf16(text, size); }

class StoreRowsTest : public ::testing::TestWithParam<testing::StoreKind> {
 protected:
  // Can return null: a function with a result cannot use ASSERT, so every caller asserts the
  // library before touching its tables.
  std::unique_ptr<ArticleLibrary> Open(const LibraryRows& rows) {
    EXPECT_TRUE(scratch_.isValid());
    return GetParam().open(rows, QString(), scratch_.path());
  }
  static LibraryRows Words(const QStringList& words) {
    LibraryRows rows;
    // Each word gets the same single key, the letter A and the number 1 in three characters. The
    // explicit length 4 keeps the two NULs, at which a terminated string would stop.
    for (const QString& w : words) rows.dico->push_back({w, Chars(u"A\0\0\1", 4)});
    return rows;
  }
  // Starts at the current record and leaves the handle at Eof, so a second walk needs a MoveFirst
  // or a Seek before it.
  static QString Walk(Table& t) {
    QStringList seen;
    for (; !t.Eof(); t.MoveNext()) seen << t.Text(u"mot");
    return seen.join(u' ');
  }
  QTemporaryDir scratch_;
};

TEST_P(StoreRowsTest, DicoOrdersByPrimaryFormThenCodeUnits) {
  // Words of equal primary form fall back to code units: all five spellings of ETE tie, then E
  // (45) comes before e (65), É (C9) and é (E9). A shorter form goes first, so élève (ELEVE)
  // precedes ELEVER. Œ is one letter, U+0152, not OE, and therefore sorts after OZ.
  const struct {
    QStringList stored;
    QString ordered;
  } cases[] = {
      {{"ELEVER", "ELEPHANT", "élève"}, "ELEPHANT élève ELEVER"},
      {{"été", "Été", "ETE", "ÉTÉ", "ete"}, "ETE ete ÉTÉ Été été"},
      {{"ETES", "ÉTÉ", "ETE", "ET"}, "ET ETE ÉTÉ ETES"},
      {{"œuf", "OEUF", "ŒUF", "OZ"}, "OEUF OZ ŒUF œuf"},
      {{"e\u0301te", "éte", "ETE"}, "ETE e\u0301te éte"},  // decomposed é sorts with E
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ordered.toStdString());
    auto library = Open(Words(c.stored));
    ASSERT_TRUE(library);
    library->dico().MoveFirst();
    EXPECT_EQ(Walk(library->dico()), c.ordered);
  }
}

TEST_P(StoreRowsTest, PrefixRunsFollowTheSeekOfTheirBeginning) {
  auto library = Open(Words({"ELEVE", "ÉLAN", "ELF", "EL", "ÉLÉ", "ELE", "ÉLEVE", "ELEVES", "EM"}));
  ASSERT_TRUE(library);
  Table& dico = library->dico();
  dico.Seek(SeekComparison::kGreaterOrEqual, "ELE");
  EXPECT_EQ(Walk(dico), "ELE ÉLÉ ELEVE ÉLEVE ELEVES ELF EM");
  // ÉLE has the primary form ELE but a first unit of C9, so the seek passes ELE and lands on ÉLÉ.
  // ELEVE still follows, accent or not, because its primary form is longer. The walk runs on to
  // ELF and EM: nothing stops it where the prefix ends.
  dico.Seek(SeekComparison::kGreaterOrEqual, "ÉLE");
  EXPECT_EQ(Walk(dico), "ÉLÉ ELEVE ÉLEVE ELEVES ELF EM");
}

TEST_P(StoreRowsTest, MissingTablesAreEmpty) {
  LibraryRows rows = Words({"CHAT"});
  // Reset makes the table absent, not merely empty; a new LibraryRows starts with its tables
  // present.
  rows.donnees.reset();
  rows.parametres.reset();
  auto library = Open(rows);
  ASSERT_TRUE(library);
  for (Table* t : {&library->donnees(), &library->parametres()}) {
    EXPECT_TRUE(t->Eof());
    EXPECT_EQ(t->RecordCount(), 0);
    t->MoveFirst();
    EXPECT_TRUE(t->Eof());
  }
  Table& donnees = library->donnees();
  // The index of a missing table can still be selected, and a seek on it reports NoMatch instead
  // of throwing.
  ASSERT_TRUE(donnees.SelectIndex(u"primarykey"));
  donnees.Seek(SeekComparison::kGreaterOrEqual, "CO");
  EXPECT_TRUE(donnees.NoMatch());
  EXPECT_EQ(library->dico().Text(u"mot"), "CHAT");
}

TEST_P(StoreRowsTest, ListeValuesKeepEveryCharacterAndDropTrailingPieces) {
  const QString wide = Chars(u"A\u4E2D", 2) + QChar(0xD800) + QChar(0xFFFF);
  const QString with_nul = Chars(u"A\0\0\0B\0\1\0", 8);
  // Text gives the stored value whole, while List keeps whole groups of four characters: 10
  // characters stored give a list of 8, and 6 give 4. A null value reads as empty through both.
  const struct {
    std::optional<QString> stored;
    QString text;
    QString list;
  } cases[] = {
      {with_nul, with_nul, with_nul},
      {with_nul + Chars(u"C\0", 2), with_nul + Chars(u"C\0", 2), with_nul},
      {QString("K\u20AC\u0081\u0153"), QString("K\u20AC\u0081\u0153"),
       QString("K\u20AC\u0081\u0153")},
      {wide + "AB", wide + "AB", wide},
      {QString(), QString(), QString()},
      {std::nullopt, QString(), QString()},
  };
  LibraryRows rows;
  for (int i = 0; i < int(std::size(cases)); ++i) {
    rows.dico->push_back({QStringLiteral("W%1").arg(i), cases[i].stored});
  }
  auto library = Open(rows);
  ASSERT_TRUE(library);
  Table& dico = library->dico();
  for (int i = 0; i < int(std::size(cases)); ++i) {
    SCOPED_TRACE(i);
    dico.Seek(SeekComparison::kEqual, QStringLiteral("W%1").arg(i));
    ASSERT_FALSE(dico.NoMatch());
    // Concerns W3 alone. Its row must still be found by the seek above; just the comparison of its
    // value is skipped.
    if (GetParam().name == "Sqlite" && cases[i].stored &&
        cases[i].stored->contains(QChar(0xD800))) {
      continue;  // a lone surrogate cannot travel through an SQLite TEXT value
    }
    EXPECT_EQ(dico.Text(u"liste"), cases[i].text);
    EXPECT_EQ(dico.List(u"liste"), cases[i].list);
  }
}

TEST_P(StoreRowsTest, TextFieldsKeepNulAndOddNumarts) {
  LibraryRows rows;
  rows.donnees->push_back({"CO", "12", Chars(u"{\\rtf1 a\0b}", 11)});
  rows.donnees->push_back({"CO", "000002", ""});
  rows.donnees->push_back({"CO", "", "x"});
  auto library = Open(rows);
  ASSERT_TRUE(library);
  Table& t = library->donnees();
  EXPECT_EQ(t.Text(u"contenu"), Chars(u"{\\rtf1 a\0b}", 11));
  ASSERT_TRUE(t.SelectIndex(u"primarykey"));
  // Numarts compare as text, not as numbers: the empty one comes first, and 000002 precedes 12
  // because 0 sorts before 1.
  QStringList numarts;
  for (t.MoveFirst(); !t.Eof(); t.MoveNext()) numarts << t.Text(u"numart");
  EXPECT_EQ(numarts, QStringList({"", "000002", "12"}));
}

// More référence values than a handle keeps decoded, met in stored order,
// in index order and after seeks; contenu follows its record through the
// walk that a seek starts.
TEST_P(StoreRowsTest, ManyReferenceValuesAndTheirContenus) {
  LibraryRows rows;
  QStringList stored;
  // 60 rows share 23 references, so R05 holds rows 5, 28 and 51. Each contenu repeats its own
  // reference and numart, which exposes a text read from the wrong record.
  for (int i = 0; i < 60; ++i) {
    const QString reference = QStringLiteral("R%1").arg(i % 23, 2, 10, QLatin1Char('0'));
    const QString numart = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
    rows.donnees->push_back({reference, numart, reference + u'/' + numart});
    stored << reference + u'/' + numart;
  }
  auto library = Open(rows);
  ASSERT_TRUE(library);
  Table& t = library->donnees();
  auto walk = [&t] {
    QStringList seen;
    for (t.MoveFirst(); !t.Eof(); t.MoveNext()) {
      seen << t.Text(u"référence") + u'/' + t.Text(u"numart");
      EXPECT_EQ(t.Text(u"contenu"), seen.last());
    }
    return seen;
  };
  EXPECT_EQ(walk(), stored);
  EXPECT_EQ(walk(), stored);
  ASSERT_TRUE(t.SelectIndex(u"primarykey"));
  QStringList ordered = stored;
  // Plain string order equals index order here because both parts have a fixed width.
  ordered.sort();
  EXPECT_EQ(walk(), ordered);
  t.Seek(SeekComparison::kEqual, "R05", "000005");
  ASSERT_FALSE(t.NoMatch());
  for (const char* expected : {"R05/000005", "R05/000028", "R05/000051", "R06/000006"}) {
    ASSERT_FALSE(t.Eof());
    EXPECT_EQ(t.Text(u"référence") + u'/' + t.Text(u"numart"), expected);
    EXPECT_EQ(t.Text(u"contenu"), expected);
    t.MoveNext();
  }
  // Row 6 belongs to R06, so both halves of this key exist but never together; an equal seek must
  // not settle for the next record.
  t.Seek(SeekComparison::kEqual, "R05", "000006");
  EXPECT_TRUE(t.NoMatch());
}

// Read-only kinds are left out, since these rows must be written into the store first.
INSTANTIATE_TEST_SUITE_P(WritableStores, StoreRowsTest, ::testing::ValuesIn([] {
                           std::vector<testing::StoreKind> kinds;
                           for (auto& k : testing::AllStoreKinds()) {
                             if (k.writable) kinds.push_back(k);
                           }
                           return kinds;
                         }()),
                         [](const auto& info) { return info.param.name; });

TEST(PrimaryFormTest, DecomposesDropsMarksAndUpperCasesOneToOne) {
  // Case changes never lengthen a word: ß stays instead of becoming SS, and œ gives Œ, not OE.
  // Only canonical marks are removed, so the ligature ﬁ and the mathematical A (U+1D400) come
  // through whole.
  const struct {
    QString word, primary;
  } cases[] = {
      {"élève", "ELEVE"},
      {"Été", "ETE"},
      {"œuf", "ŒUF"},
      {"straße", "STRAßE"},
      {"ǅ", "Ǆ"},
      {"ﬁn", "ﬁN"},
      {"", ""},
      {"a\u0301\u0327", "A"},
      {"Ñandú", "NANDU"},
      {"ÿ", "Y"},
      {"\U0001D400x", "\U0001D400X"},
  };
  for (const auto& c : cases) EXPECT_EQ(PrimaryForm(c.word), c.primary) << c.word.toStdString();
}

}  // namespace
}  // namespace sorvane
