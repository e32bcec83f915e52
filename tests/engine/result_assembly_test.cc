/*
 * Checks the steps that turn the article lists found for the search terms into one answer list:
 * ordering the lists by length, reading a category's article count, walking the library when only
 * must-not terms were given, and combining the lists. Collect and Assemble each hold a library
 * made from rows, a headless window and a RunControl; their Run presses the category buttons, sets
 * the running flag and calls the engine. The tests then compare the answers with what the window
 * recorded. A yield hook lets a test change the buttons or stop the run midway.
 */
#include "engine/result_assembly.h"

#include <gtest/gtest.h>

#include "engine/headless_search_window.h"
#include "tests/engine/small_library.h"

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
  // Both bounds are inclusive and lists outside them stay put: with 1..2, the empty list at index
  // 3 remains last although it is the shortest. A range of one list, or a high below low, changes
  // nothing.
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
  // (i * 7) % 3 runs through 0, 1, 2, which gives lengths of 4, 8 and 12 characters, a hundred
  // lists of each. The number is padded to four digits so that comparing text compares positions:
  // 0009 sorts before 0010. A sort that breaks ties freely could still pass the short table above.
  for (int i = 0; i < 300; ++i) {
    many.push_back(QStringLiteral("%1").arg(i, 4, 10, QChar(u'0')) +
                   QString(4 * ((i * 7) % 3), u'x'));
  }
  SortListsByLength(many, 0, int(many.size()) - 1);
  for (size_t i = 1; i < many.size(); ++i) {
    ASSERT_LE(many[i - 1].size(), many[i].size());
    if (many[i - 1].size() == many[i].size()) {
      ASSERT_LT(many[i - 1].left(4), many[i].left(4));
    }
  }
}

using testing::Keys;
using testing::Names;

// Articles stored out of index order, with two records that give no key.
LibraryRows Articles(std::optional<std::vector<QString>> parametres = std::vector<QString>{
                         "000003000001000002" + QString(48, u'0')}) {
  // The default counts, 3 for CO, 1 for EU and 2 for JP, match these rows and include CO 99999999,
  // which gives no key. The XX row is in no count, so the table has seven records while the counts
  // add up to six.
  LibraryRows rows;
  rows.donnees = std::vector<ArticleRow>{
      {"JP", "000010", ""},   {"CO", "000002", ""}, {"XX", "000001", ""}, {"EU", "000001", ""},
      {"CO", "99999999", ""}, {"JP", "000002", ""}, {"CO", "000001", ""},
  };
  rows.parametres = std::move(parametres);
  return rows;
}

TEST(CategoryArticleCount, ReadsTheSixDigitGroupOfTheCode) {
  LibraryRows rows;
  // This splits into 000120, 000045, 000abc and 0007: the third group is not a number and reads as
  // 0, and the last has only four digits and reads as 7.
  rows.parametres = std::vector<QString>{"000120000045000abc0007"};
  const auto library = OpenLibraryFromRows(rows);
  const struct {
    const char* code;
    int count;
  } cases[] = {
      {"CO", 120}, {"EU", 45}, {"JP", 0}, {"CL", 7},  // a short last group reads what is there
      {"JR", 0},   {"DI", 0},  {"XX", 0}, {"OE", 0},  // missing groups and unknown codes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CategoryArticleCount(library->parametres(), QString(c.code)), c.count) << c.code;
  }
  LibraryRows no_record;
  no_record.parametres = std::vector<QString>{};
  EXPECT_EQ(CategoryArticleCount(OpenLibraryFromRows(no_record)->parametres(), u"CO"), 0);
}

// chosen is the argument of the call while pressed sets the window's buttons, so a test can make
// the two differ.
struct Collect {
  explicit Collect(LibraryRows rows = Articles(), QString chosen = AllCategoryLetters(),
                   QString pressed = AllCategoryLetters())
      : rows(std::move(rows)), chosen(std::move(chosen)), pressed(std::move(pressed)) {}

  LibraryRows rows;
  QString chosen;
  QString pressed;  // buttons pressed during the walk
  std::unique_ptr<ArticleLibrary> library;
  HeadlessSearchWindow window;
  RunControl run;

  std::optional<PostingList> Run() {
    // The library is opened on the first Run and kept, so a later Run finds the index the earlier
    // one selected. Changing rows after the first Run has no effect.
    if (!library) library = OpenLibraryFromRows(rows);
    window.set_pressed_categories(pressed);
    run.set_running(true);
    return CollectAllArticles(chosen, *library, window, run);
  }
};

TEST(CollectAllArticles, WalksTheWholeTableInItsCurrentOrder) {
  Collect collect;
  const auto answers = collect.Run();
  ASSERT_TRUE(answers);
  EXPECT_EQ(Names(*answers), "C10 A2 B1 C2 A1");  // stored order; XX and 99999999 give no key
  // The bar counts records read, including the two without a key; the count shown to the user is
  // the five keys.
  EXPECT_EQ(collect.window.progress_maximum(), 7);
  EXPECT_EQ(collect.window.progress_values(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(collect.window.counts(), QStringList{"5"});
  EXPECT_FALSE(collect.window.progress_visible());

  // A walk by category selects primarykey, which the handle keeps.
  collect.chosen = collect.pressed = "A";
  ASSERT_TRUE(collect.Run());
  collect.chosen = collect.pressed = AllCategoryLetters();
  EXPECT_EQ(Names(*collect.Run()), "A1 A2 B1 C2 C10");
}

TEST(CollectAllArticles, WalksThePressedCategoriesThroughTheIndex) {
  // In the first case the maximum is 3 + 2 = 5 and five records are read, but CO 99999999 gives no
  // key, which leaves four answers. They come in category order, A before C, although the buttons
  // are given as "CA". The last case has no counts record and still finds its articles: the counts
  // serve the bar, not the walk.
  const struct {
    const char* chosen;
    const char* pressed;
    std::optional<std::vector<QString>> parametres;
    const char* answers;
    int maximum;
    std::vector<int> values;
  } cases[] = {
      {"AC", "CA", std::vector<QString>{"000003000001000002"}, "A1 A2 C2 C10", 5, {0, 1, 2, 3, 4}},
      // The buttons are read again when the walk starts.
      {"AC", "CE", std::vector<QString>{"000003000001000002"}, "C2 C10", 2, {0, 1}},
      // No article in CL; and a maximum of 0 keeps the bar empty.
      {"D", "D", std::vector<QString>{"000003000001000002"}, "", 0, {0}},
      {"AB", "AB", std::vector<QString>{}, "A1 A2 B1", 0, {0}},
  };
  for (const auto& c : cases) {
    Collect collect{Articles(c.parametres), c.chosen, c.pressed};
    const auto answers = collect.Run();
    ASSERT_TRUE(answers) << c.chosen << c.pressed;
    EXPECT_EQ(Names(*answers), c.answers) << c.chosen << c.pressed;
    EXPECT_EQ(collect.window.progress_maximum(), c.maximum) << c.chosen << c.pressed;
    EXPECT_EQ(collect.window.progress_values(), c.values) << c.chosen << c.pressed;
    EXPECT_FALSE(collect.window.progress_visible());
  }
}

TEST(CollectAllArticles, ReadsEachButtonWhenItsWalkComes) {
  Collect collect{Articles(), "AC", "AC"};
  // From the first yield on, C is released and B pressed, so B is walked and C is not, although
  // the run began with A and C.
  collect.run.set_yield_hook([&] { collect.window.set_pressed_categories("AB"); });
  EXPECT_EQ(Names(*collect.Run()), "A1 A2 B1");
}

TEST(CollectAllArticles, StopHidesTheBar) {
  // The two values cover both kinds of walk, over the whole table and by category.
  for (const QString chosen : {"ABCDEFGHIJK", "AC"}) {
    Collect collect{Articles(), chosen, chosen};
    int yields = 0;
    collect.run.set_yield_hook([&] {
      if (++yields == 2) collect.run.set_running(false);
    });
    // An abandoned run returns no list at all, which differs from an empty list meaning no answer.
    // The yield count staying at 2 shows that the walk ends without yielding again.
    EXPECT_FALSE(collect.Run()) << qPrintable(chosen);
    EXPECT_EQ(yields, 2);
    EXPECT_EQ(collect.window.events().filter("progress:").last(), "progress:hidden");
  }
}

// Starts from lists as the lookups would leave them, one per word. has_phrases says that the query
// also has phrases, for which no list is given here.
struct Assemble {
  std::vector<PostingList> must;
  std::vector<PostingList> must_not;
  bool has_phrases = false;
  QString chosen = AllCategoryLetters();
  std::unique_ptr<ArticleLibrary> library = OpenLibraryFromRows(Articles());
  HeadlessSearchWindow window;
  RunControl run;

  std::optional<PostingList> Run() {
    window.set_pressed_categories(chosen);
    run.set_running(true);
    return AssembleAnswers(must, must_not, has_phrases, chosen, *library, window, run);
  }
};

TEST(AssembleAnswers, CombinesTheListsOfTheLookups) {
  // In "must and must-not", the two must lists share A2 and B1, so the window shows 2, then 1 once
  // B1 is taken out. Three must lists need two intersections and show two counts, but all the
  // must-not lists together add one: 5, then 3. When every must-not list is empty, no second count
  // appears. The library is walked only when there is no must list but there is a must-not list or
  // a phrase.
  const struct {
    const char* name;
    std::vector<const char*> must;
    std::vector<const char*> must_not;
    bool has_phrases;
    QString chosen;
    const char* answers;
    QStringList counts;
    bool collected;
  } cases[] = {
      // clang-format off
      {"no common article, even with a phrase", {"A1 A2", "B1"}, {}, true, "ABCDEFGHIJK", "",
       {"0"}, false},
      {"must and must-not", {"A1 A2 B1", "B1 A2 C2"}, {"B1"}, false, "ABCDEFGHIJK", "A2",
       {"2", "1"}, false},
      // The shortest list gives the order; of two equally short, the first.
      {"shortest list first", {"A1 A2 B1 C2 C10 B7 B8 B9 C11 C12 C13 C14", "C2 B1 A2 A1",
       "A1 A2 B1 C2"}, {}, false, "ABCDEFGHIJK", "C2 B1 A2 A1", {"4", "4"}, false},
      {"only a must-not word", {}, {"A2 C2", "A9"}, false, "ABCDEFGHIJK", "C10 B1 A1",
       {"5", "3"}, true},
      {"only a must-not phrase", {}, {}, true, "AC", "A1 A2 C2 C10", {"4"}, true},
      // Words in no article exclude nothing: every article is an answer.
      {"must-not words that found nothing", {}, {"", ""}, false, "ABCDEFGHIJK",
       "C10 A2 B1 C2 A1", {"5"}, true},
      {"a must-not word that found nothing, by category", {}, {""}, false, "CB", "B1 C2 C10",
       {"3"}, true},
      {"one must-not word found nothing, one did", {}, {"", "A1 C10"}, false, "ABCDEFGHIJK",
       "A2 B1 C2", {"5", "3"}, true},
      {"no term at all", {}, {}, false, "ABCDEFGHIJK", "", {}, false},
      // clang-format on
  };
  for (const auto& c : cases) {
    Assemble assemble;
    for (const char* list : c.must) assemble.must.push_back(Keys(list));
    for (const char* list : c.must_not) assemble.must_not.push_back(Keys(list));
    assemble.has_phrases = c.has_phrases;
    assemble.chosen = c.chosen;
    const auto answers = assemble.Run();
    ASSERT_TRUE(answers) << c.name;
    EXPECT_EQ(Names(*answers), c.answers) << c.name;
    EXPECT_EQ(assemble.window.counts(), c.counts) << c.name;
    // The walk over the library is what shows the bar, so this event tells whether it took place.
    EXPECT_EQ(assemble.window.events().contains("progress:shown"), c.collected) << c.name;
  }
}

TEST(AssembleAnswers, StopRequestAfterAListOperationAbandons) {
  Assemble assemble;
  // These lists share three articles, yet the stop at the first yield must leave neither a result
  // nor a count on the window.
  assemble.must = {Keys("A1 A2 A3"), Keys("A1 A2 A3 A4")};
  assemble.run.set_yield_hook([&] { assemble.run.set_running(false); });
  EXPECT_FALSE(assemble.Run());
  EXPECT_TRUE(assemble.window.counts().isEmpty());
}

}  // namespace
}  // namespace sorvane
