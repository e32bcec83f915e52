#include "engine/search_command.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "base/run_time_error.h"
#include "engine/headless_search_window.h"
#include "tests/engine/small_library.h"
#include "tests/support/forwarding_library.h"

namespace sorvane {
namespace {

using testing::DicoRows;

// Counts the reads of a text index.
class CountedTexts : public ArticleTexts {
 public:
  explicit CountedTexts(ArticleTexts& texts) : texts_(texts) {}
  std::optional<std::uint32_t> Find(QStringView key) override {
    ++reads_;
    return texts_.Find(key);
  }
  FoldedText Text(std::uint32_t ref) override {
    ++reads_;
    return texts_.Text(ref);
  }
  std::optional<PhraseCandidates> Candidates(QStringView folded_phrase,
                                             double texts_ahead) override {
    ++reads_;
    return texts_.Candidates(folded_phrase, texts_ahead);
  }
  WalkedKeys CategoryKeys(int k, WalkOrder order) override {
    ++reads_;
    return texts_.CategoryKeys(k, order);
  }
  int reads() const { return reads_; }

 private:
  ArticleTexts& texts_;
  int reads_ = 0;
};

// Passes everything to a library built from rows, text index included (the
// path the program takes), counts the reads of that index, and remembers
// whether the end step closed the library before ending the program.
class ObservedLibrary : public ForwardingLibrary {
 public:
  ObservedLibrary(const LibraryRows& rows, const HeadlessSearchWindow& window)
      : ForwardingLibrary(OpenLibraryFromRows(rows)),
        texts_(*forwarded().texts()),
        window_(window) {}
  ArticleTexts* texts() override { return &texts_; }
  void Close() override {
    closed_before_end_ = !window_.ended();
    ++closes_;
    ForwardingLibrary::Close();
  }
  int closes() const { return closes_; }
  bool closed_before_end() const { return closed_before_end_; }
  int index_reads() const { return texts_.reads(); }

 private:
  CountedTexts texts_;
  const HeadlessSearchWindow& window_;
  int closes_ = 0;
  bool closed_before_end_ = false;
};

LibraryRows Library() {
  LibraryRows rows;
  std::vector<ArticleRow> articles;
  for (int i = 1; i <= 6; ++i) {
    articles.push_back({"CO", QString("%1").arg(i, 6, 10, QChar(u'0')), ""});
  }
  articles.push_back({"JP", "000007", ""});
  articles.push_back({"VP", "000042", ""});
  rows.donnees = articles;
  rows.dico = DicoRows({{"CHAT", "A2 A3"},
                        {"CHIEN", "A1 A2 A3 A4 C7"},
                        {"CHIENS", "A5"},
                        {"GARANTIE", "A1 A3 J42"},
                        {"GARANTIES", "A2"},
                        {"VICE", "J42 A3"}});
  rows.parametres = std::vector<QString>{"000006000000000001" + QString(36, u'0') + "000001000000"};
  return rows;
}

class SearchCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  void Search(const QString& line, const QString& categories = AllCategoryLetters()) {
    window_.set_criteria(line);
    window_.set_pressed_categories(categories);
    command_.Run();
  }
  QByteArray Result() const {
    QFile file(path_);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
  }
  // The effects of a run that was stopped: the end step without the end.
  void ExpectStopped() {
    EXPECT_EQ(Result(), "<none>");
    EXPECT_FALSE(window_.ended());
    EXPECT_EQ(library_.closes(), 0);
    EXPECT_FALSE(run_.running());
    EXPECT_FALSE(window_.busy());
    EXPECT_EQ(window_.caption(), "&Rechercher");
    EXPECT_EQ(window_.history_saves(), 1);
    EXPECT_FALSE(window_.progress_visible());
  }

  QTemporaryDir dir_;
  QString path_ = dir_.filePath("select.tmp");
  HeadlessSearchWindow window_;
  ObservedLibrary library_{Library(), window_};
  RunControl run_;
  SearchCommand command_{library_, window_, run_, path_};
};

TEST_F(SearchCommandTest, CompletedRunWritesTheAnswersAndEnds) {
  Search("Garantie* vice");
  EXPECT_EQ(Result(), "Garantie*\r\nvice\r\nVP000042\r\nCO000003\r\n");
  EXPECT_EQ(window_.events(),
            (QStringList{"history:record", "caption:Interrompre", "busy:1", "count:2", "count:2",
                         "busy:0", "history:save", "caption:&Rechercher", "end"}));
  EXPECT_EQ(window_.history().front().line, "Garantie* vice");
  EXPECT_EQ(library_.closes(), 1);
  EXPECT_TRUE(library_.closed_before_end());
  EXPECT_FALSE(run_.running());
}

// The runs of these tests read the articles through the library's text
// index, as the program's do: a walk over chosen categories and a phrase
// check each consult it.
TEST_F(SearchCommandTest, RunsReadTheTextIndex) {
  const struct {
    const char* line;
    const char* categories;
  } cases[] = {{"-chat", "AC"}, {"-chat", "ABCDEFGHIJK"}, {"\"chien\"", "ABCDEFGHIJK"}};
  for (const auto& c : cases) {
    HeadlessSearchWindow window;
    ObservedLibrary library(Library(), window);
    RunControl run;
    window.set_criteria(c.line);
    window.set_pressed_categories(c.categories);
    SearchCommand(library, window, run, path_).Run();
    EXPECT_TRUE(window.ended()) << c.line;
    EXPECT_GT(library.index_reads(), 0) << c.line << " " << c.categories;
  }
}

TEST_F(SearchCommandTest, LinesThatSearchNothing) {
  Search("   ");
  EXPECT_TRUE(window_.events().isEmpty());
  Search("chien", "");
  EXPECT_EQ(window_.events(), QStringList{"history:record"});
  EXPECT_EQ(window_.history().back().categories, "");
  EXPECT_EQ(Result(), "<none>");
  EXPECT_FALSE(run_.running());

  // The window stays usable: the next press searches normally.
  Search("  chien -chat ", "A");
  EXPECT_EQ(window_.history().back().line, "  chien -chat ");
  EXPECT_EQ(Result(), "chien\r\n\r\nCO000001\r\nCO000004\r\nCO000005\r\n");
  EXPECT_TRUE(window_.ended());
}

// Required and excluded beginnings meet the words of either accent alike,
// and an excluded word that no article holds excludes nothing.
TEST_F(SearchCommandTest, WordsOfEitherAccentAndAbsentExclusions) {
  LibraryRows rows = Library();
  rows.dico = DicoRows({{"ELEPHANT", "A1"}, {"élève", "A2 A3"}, {"ELEVER", "A4"}});
  const struct {
    const char* line;
    const char* answers;
  } cases[] = {
      {"élé*", "CO000001 CO000002 CO000003 CO000004"},
      {"-ele*", "CO000005 CO000006 JP000007 VP000042"},
      {"-élé*", "CO000005 CO000006 JP000007 VP000042"},
      {"ele* -ele*", ""},
      {"ele* -élev*", "CO000001"},
      {"élé* -ELEV*", "CO000001"},
      {"-xyzzy", "CO000001 CO000002 CO000003 CO000004 CO000005 CO000006 JP000007 VP000042"},
      {"-xyzzy -élève", "CO000001 CO000004 CO000005 CO000006 JP000007 VP000042"},
      {"xyzzy -ele*", ""},
  };
  for (const auto& c : cases) {
    HeadlessSearchWindow window;
    ObservedLibrary library(rows, window);
    RunControl run;
    window.set_criteria(QString::fromUtf8(c.line));
    window.set_answer_limit_index(4);
    SearchCommand(library, window, run, path_).Run();
    ASSERT_TRUE(window.ended()) << c.line;
    // The answers after the two search words, in a fixed order.
    QStringList answers = QString::fromLatin1(Result()).split("\r\n").mid(2);
    answers.removeAll(QString());
    answers.sort();
    EXPECT_EQ(answers.join(u' '), c.answers) << c.line;
  }
}

TEST_F(SearchCommandTest, AnswerLimitFollowsTheSelectedEntry) {
  const struct {
    int index;
    int limit;
  } cases[] = {{0, 50}, {1, 100}, {2, 200}, {3, 500}, {4, 10000000}, {-1, 0}, {5, 0}};
  for (const auto& c : cases) EXPECT_EQ(AnswerLimitForIndex(c.index), c.limit) << c.index;

  window_.set_answer_limit_index(-1);  // no entry: one answer is still written
  Search("chien");
  EXPECT_EQ(Result(), "chien\r\n\r\nCO000001\r\n");
}

TEST_F(SearchCommandTest, ManyWordsAreSearchedLikeAFew) {
  LibraryRows rows = Library();
  QStringList line;
  std::vector<testing::Word> words;
  for (int i = 0; i < 150; ++i) {
    const QString word = QString("mot%1x").arg(i, 3, 10, QChar(u'0'));
    line << word << "-non" + word;
    words.push_back({word.toUpper(), "A1 A3"});
    words.push_back({"NON" + word.toUpper(), i == 149 ? "A1" : ""});
  }
  rows.dico = DicoRows(words);
  HeadlessSearchWindow window;
  ObservedLibrary library(rows, window);
  RunControl run;
  window.set_criteria(line.join(u' '));
  SearchCommand(library, window, run, path_).Run();
  EXPECT_EQ(Result(), "mot000x\r\nmot001x\r\nCO000003\r\n");
}

TEST_F(SearchCommandTest, FailuresDuringTheRunAreRunTimeErrors) {
  {  // the result file cannot be written
    HeadlessSearchWindow window;
    ObservedLibrary library(Library(), window);
    RunControl run;
    SearchCommand command(library, window, run, dir_.filePath("missing/select.tmp"));
    window.set_criteria("chien");
    EXPECT_THROW(command.Run(), RunTimeError);
    EXPECT_FALSE(window.ended());
    EXPECT_EQ(window.history_saves(), 0);
  }
  {  // the database fails: here its tables are already closed
    HeadlessSearchWindow window;
    ObservedLibrary library(Library(), window);
    library.Close();
    RunControl run;
    SearchCommand command(library, window, run, path_);
    window.set_criteria("chien");
    EXPECT_THROW(command.Run(), RunTimeError);
    EXPECT_EQ(window.history_saves(), 0);
    EXPECT_EQ(Result(), "<none>");
  }
}

// Tables that did not open are empty tables: the run still reaches its end.
TEST_F(SearchCommandTest, MissingTablesSearchLikeEmptyOnes) {
  LibraryRows rows;
  rows.donnees = std::nullopt;
  rows.dico = std::nullopt;
  rows.parametres = std::nullopt;
  for (const char* categories : {"ABCDEFGHIJK", "AC"}) {
    HeadlessSearchWindow window;
    ObservedLibrary library(rows, window);
    RunControl run;
    window.set_criteria("-chat \"x y\"");
    window.set_pressed_categories(categories);
    SearchCommand(library, window, run, path_).Run();
    EXPECT_TRUE(window.ended());
    EXPECT_EQ(Result(), "\r\n\r\n");
  }
}

// A second press during a yield stops the run at its next check, whichever
// loop it is in; the end step then leaves the window open.
TEST_F(SearchCommandTest, StopRequestAtEachKindOfYield) {
  const struct {
    const char* kind;
    const char* line;
    const char* categories;
  } cases[] = {
      {"lookup merge", "chien", "AC"},  // the category filter of the lookup
      {"intersection", "chien chat", "ABCDEFGHIJK"},
      {"whole-table walk", "\"ab\"", "ABCDEFGHIJK"},
      {"category walk", "\"ab\"", "AC"},
      {"phrase check", "\"chien\"", "ABCDEFGHIJK"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    HeadlessSearchWindow window;
    ObservedLibrary library(Library(), window);
    RunControl run;
    SearchCommand command(library, window, run, path_);
    window.set_plurals_ticked(false);  // no merge of plural forms before the intended yield
    int yields = 0;
    bool progress_at_stop = false;
    run.set_yield_hook([&] {
      if (++yields != 1) return;
      progress_at_stop = window.progress_visible();
      command.Run();  // the stop request
      EXPECT_EQ(window.caption(), "&Rechercher");
      command.Run();  // a start request before the stopped run returned: refused
    });
    window.set_criteria(c.line);
    window.set_pressed_categories(c.categories);
    command.Run();
    EXPECT_EQ(yields, 1);
    EXPECT_EQ(progress_at_stop, QString(c.kind).endsWith("walk"));
    EXPECT_EQ(window.history().size(), 1u);
    EXPECT_EQ(window.history_saves(), 1);
    EXPECT_EQ(window.events().mid(window.events().size() - 3),
              (QStringList{"busy:0", "history:save", "caption:&Rechercher"}));
    EXPECT_FALSE(window.ended());
    EXPECT_EQ(library.closes(), 0);
    EXPECT_FALSE(window.progress_visible());
    EXPECT_EQ(Result(), "<none>");

    // The window stays usable: the next press runs to its end.
    run.set_yield_hook({});
    command.Run();
    EXPECT_TRUE(window.ended());
    EXPECT_TRUE(QFile::remove(path_));
  }
}

}  // namespace
}  // namespace sorvane
