// Quoted phrases through the built sorvane-query, on a small SQLite library
// whose articles are RTF (and one plain text).
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "base/run_time_error.h"
#include "database/article_database.h"
#include "engine/article_key.h"
#include "engine/headless_search_window.h"
#include "engine/run_control.h"
#include "engine/search_command.h"
#include "tests/support/forwarding_library.h"
#include "tests/support/query_run.h"

namespace sorvane {
namespace {

// Keys are appended in the order given, so callers list the articles in key order. Each code must
// be one that MakeArticleKey accepts, since its result is dereferenced unchecked.
PostingList Keys(std::initializer_list<std::pair<const char*, int>> articles) {
  PostingList list;
  for (const auto& [code, n] : articles)
    list += *MakeArticleKey(QString(code), ArticleNumberText(n));
  return list;
}

using Outcome = testing::QueryOutcome;

class PhraseQueryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  void WriteLibrary(std::vector<ArticleRow> articles, std::vector<WordRow> words) {
    LibraryRows rows;
    rows.donnees = std::move(articles);
    rows.dico = std::move(words);
    // Eleven six-digit article counts, all zero whatever the articles are: the answers expected in
    // these tests do not depend on them.
    rows.parametres = std::vector<QString>{QString(66, u'0')};
    ASSERT_TRUE(WriteSqliteLibrary(Library(), rows).ok());
  }

  QString Library() const { return dir_.filePath("talvena.dat"); }

  Outcome Query(const QStringList& arguments) {
    return testing::RunSorvaneQuery(arguments, dir_.path());
  }

  QTemporaryDir dir_;
};

TEST_F(PhraseQueryTest, PhrasesAreCheckedAgainstTheDisplayedText) {
  // The word lists alone cannot settle these phrases. CO 1, 2, 3 and JP 6 all have both CLAUSE and
  // ABUSIVE, but in CO 2 other words stand between them and in JP 6 a paragraph break does. CO 4
  // and CO 5 share the unaccented entries DELAI and RETRACTATION, and only their texts differ in
  // accents.
  WriteLibrary(
      {
          {"CO", "000001",
           "{\\rtf1\\ansi{\\fonttbl{\\f0 Garamond;}}\\f0 Une clause \\b abusive\\b0  est "
           "r\\'e9put\\'e9e non \\'e9crite.\\par Fin}"},
          {"CO", "000002", "{\\rtf1 La clause n'est pas abusive.}"},
          {"CO", "000003", "CLAUSE ABUSIVE, en texte simple"},
          {"CO", "000004", "{\\rtf1 Le d\\'e9lai de r\\'e9tractation}"},
          {"CO", "000005", "{\\rtf1 Le delai de retractation}"},
          {"JP", "000006", "{\\rtf1 clause\\par abusive}"},
      },
      {
          {"ABUSIVE", Keys({{"CO", 1}, {"CO", 2}, {"CO", 3}, {"JP", 6}})},
          {"CLAUSE", Keys({{"CO", 1}, {"CO", 2}, {"CO", 3}, {"JP", 6}})},
          {"DELAI", Keys({{"CO", 4}, {"CO", 5}})},
          {"RETRACTATION", Keys({{"CO", 4}, {"CO", 5}})},
      });
  // The output is two lines for the first required words, as typed and empty where there is none,
  // then one line per answer. Case is ignored in phrases but accents count. For "Clause Abusive"
  // -"non écrite", CO 1 and CO 3 have the phrase, CO 1 also shows "non écrite", and CO 3 is left.
  // Garamond occurs only in a font table, which is not displayed, so excluding it removes nothing.
  const struct {
    QString line;
    QByteArray out;
  } cases[] = {
      {"\"clause abusive\"", "clause\r\nabusive\r\nCO000001\r\nCO000003\r\n"},
      {"\"Clause Abusive\" -\"non écrite\"", "Clause\r\nAbusive\r\nCO000003\r\n"},
      {"clause abusive -\"clause abusive\"", "clause\r\nabusive\r\nCO000002\r\nJP000006\r\n"},
      {"\"délai de rétractation\"", "d\xE9lai\r\nr\xE9tractation\r\nCO000004\r\n"},
      {"clause -\"garamond\"", "clause\r\n\r\nCO000001\r\nCO000002\r\nCO000003\r\nJP000006\r\n"},
      {"-\"clause abusive\"", "\r\n\r\nCO000002\r\nCO000004\r\nCO000005\r\nJP000006\r\n"},
      {"\"clause abusive\" -\"clause abusive\"", "clause\r\nabusive\r\n"},
  };
  for (const auto& c : cases) {
    // The "--" ends the options; without it a criteria line that begins with a minus would be read
    // as one.
    const Outcome outcome = Query({"--limit", QString("illimité"), "--", Library(), c.line});
    EXPECT_EQ(outcome.status, 0) << outcome.err.constData();
    EXPECT_EQ(outcome.out, c.out) << c.line.toStdString();
  }
  // The limit counts kept answers only: the first kept one with no limit.
  EXPECT_EQ(Query({"--limit", "none", Library(), "clause -\"n'est pas\""}).out,
            "clause\r\n\r\nCO000001\r\n");
}

// données of a real library, except that reading the text of one article
// fails as a damaged database does.
class FailingDonnees : public Table {
 public:
  // Keeps a reference to the table, which must outlive this object.
  FailingDonnees(Table& table, QString numart) : table_(table), numart_(std::move(numart)) {}
  bool SelectIndex(QStringView index) override { return table_.SelectIndex(index); }
  QString CurrentIndex() const override { return table_.CurrentIndex(); }
  void Seek(SeekComparison comparison, const QString& key1,
            const std::optional<QString>& key2) override {
    table_.Seek(comparison, key1, key2);
  }
  bool NoMatch() const override { return table_.NoMatch(); }
  void MoveFirst() override { table_.MoveFirst(); }
  void MoveNext() override { table_.MoveNext(); }
  bool Eof() const override { return table_.Eof(); }
  std::int64_t RecordCount() const override { return table_.RecordCount(); }
  Bookmark GetBookmark() const override { return table_.GetBookmark(); }
  void GoToBookmark(Bookmark bookmark) override { table_.GoToBookmark(bookmark); }
  QString Text(QStringView field) const override {
    // Only the contenu field of the chosen record fails. Seeks, moves and the other fields still
    // work, so the run gets as far as reading the text before the error comes.
    if (field == u"contenu" && table_.Text(u"numart") == numart_) {
      throw RunTimeError("Erreur de lecture de la base");
    }
    return table_.Text(field);
  }
  PostingList List(QStringView field) const override { return table_.List(field); }
  void Close() override { table_.Close(); }

 private:
  Table& table_;
  QString numart_;
};

// The text index fails on the text of one article.
class FailingTexts : public ArticleTexts {
 public:
  // The key is resolved once, here. If the index does not know it, ref_ stays empty, equals no
  // reference, and no text fails.
  FailingTexts(ArticleTexts& texts, QStringView key) : texts_(texts), ref_(texts.Find(key)) {}
  std::optional<std::uint32_t> Find(QStringView key) override { return texts_.Find(key); }
  FoldedText Text(std::uint32_t ref) override {
    if (ref == ref_) throw RunTimeError("Erreur de lecture de la base");
    return texts_.Text(ref);
  }
  std::optional<PhraseCandidates> Candidates(QStringView folded_phrase,
                                             double texts_ahead) override {
    // Candidates are forwarded unchanged, so the error can come only from reading the text itself.
    return texts_.Candidates(folded_phrase, texts_ahead);
  }
  WalkedKeys CategoryKeys(int k, WalkOrder order) override { return texts_.CategoryKeys(k, order); }

 private:
  ArticleTexts& texts_;
  std::optional<std::uint32_t> ref_;
};

// Fails on reading article CO `numart`, in données and in the text index.
class FailingLibrary : public ForwardingLibrary {
 public:
  // The base is built first and takes over the library, so forwarded() is ready when the two
  // members wrap its table and its index. The library must have a text index and `numart` must
  // make a valid key, as both results are dereferenced here.
  FailingLibrary(std::unique_ptr<ArticleLibrary> library, const QString& numart)
      : ForwardingLibrary(std::move(library)),
        donnees_(forwarded().donnees(), numart),
        texts_(*forwarded().texts(), *MakeArticleKey(u"CO"_qs, numart)) {}
  Table& donnees() override { return donnees_; }
  ArticleTexts* texts() override { return &texts_; }

 private:
  FailingDonnees donnees_;
  FailingTexts texts_;
};

// A database error while the phrases are checked leaves the run as every
// run-time error does: thrown out of the command, no result file, the
// program not ended by the run; through the text index (the program's path)
// and record by record alike.
TEST(PhraseCheckFailure, ADatabaseErrorWhileReadingAnArticleLeavesTheRun) {
  LibraryRows rows;
  // Both articles have both words and the phrase, so the check has to read 000002 as well; the
  // text of 000001 can be read normally.
  rows.donnees = std::vector<ArticleRow>{{"CO", "000001", "{\\rtf1 clause abusive}"},
                                         {"CO", "000002", "{\\rtf1 clause abusive}"}};
  rows.dico = std::vector<WordRow>{{"ABUSIVE", Keys({{"CO", 1}, {"CO", 2}})},
                                   {"CLAUSE", Keys({{"CO", 1}, {"CO", 2}})}};
  rows.parametres = std::vector<QString>{QString(66, u'0')};
  for (const bool record_by_record : {false, true}) {
    SCOPED_TRACE(record_by_record ? "record by record" : "text index");
    FailingLibrary failing(OpenLibraryFromRows(rows), "000002");
    // Wraps the same failing library, so on this path the error comes from FailingDonnees instead
    // of FailingTexts. It refers to `failing` and is therefore declared after it.
    RecordByRecordLibrary without_index(failing);
    // The cast gives both branches of the conditional one type, and the reference then binds to
    // the chosen object without a copy.
    ArticleLibrary& library =
        record_by_record ? static_cast<ArticleLibrary&>(without_index) : failing;
    // A new folder for each pass, so a result file left by the first could not be mistaken for one
    // from the second.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString result = dir.filePath("select.tmp");
    HeadlessSearchWindow window;
    window.set_criteria("\"clause abusive\"");
    RunControl run;
    SearchCommand command(library, window, run, result);
    // The three checks belong together: the error reaches the caller, no result file exists that a
    // host could take for an answer, and the window has not been told to end.
    EXPECT_THROW(command.Run(), RunTimeError);
    EXPECT_FALSE(QFile::exists(result));
    EXPECT_FALSE(window.ended());
  }
}

}  // namespace
}  // namespace sorvane
