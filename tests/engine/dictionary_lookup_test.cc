#include "engine/dictionary_lookup.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "engine/headless_search_window.h"
#include "tests/engine/naive_dictionary_lookup.h"
#include "tests/engine/small_library.h"

namespace sorvane {
namespace {

using testing::DicoRows;
using testing::Keys;
using testing::SortedNames;
using testing::Word;

TEST(PluralVariants, FollowTheFrenchEndings) {
  const struct {
    const char* base;
    QStringList variants;
  } cases[] = {
      {"CHEVAL", {"CHEVAUX", "CHEVALS"}},
      {"TRAVAIL", {"TRAVAUX", "TRAVAILS"}},
      {"BIJOU", {"BIJOUX", "BIJOUS"}},
      {"MAISON", {"MAISONS"}},
      {"CHEVAUX", {}},
      {"PAYS", {}},
      {"cheval", {"chevalS"}},  // endings are compared in capitals only
  };
  for (const auto& c : cases) EXPECT_EQ(PluralVariants(c.base), c.variants) << c.base;
}

// One lookup of `entries` on a dico built from `words`.
struct Lookup {
  Lookup(std::vector<Word> words, QStringList entries, bool plurals = false)
      : words(std::move(words)), entries(std::move(entries)), plurals(plurals) {}

  std::vector<Word> words;
  QStringList entries;
  bool plurals;
  QString categories = AllCategoryLetters();

  std::unique_ptr<ArticleLibrary> library;
  HeadlessSearchWindow window;
  RunControl run;

  std::optional<std::vector<PostingList>> Run() {
    LibraryRows rows;
    rows.dico = DicoRows(words);
    library = OpenLibraryFromRows(rows);
    window.set_plurals_ticked(plurals);
    run.set_running(true);
    return LookUpWordList(entries, LookupScope{library->dico(), categories, window, run});
  }
};

TEST(LookUpWordList, GathersTheListsOfMatchingWords) {
  const std::vector<Word> chien = {{"CHIEN", "A1"}, {"CHIENNE", "A2"}, {"CHIOT", "A3"}};
  const std::vector<Word> cheval = {{"CHEVAL", "A1"}, {"CHEVALS", "A3"}, {"CHEVAUX", "A2"}};
  const std::vector<Word> chevaux = {{"CHEVAUX", "A2"}, {"CHIEN", "A4"}};
  const std::vector<Word> chevalet = {{"CHEVALET", "A1"}, {"CHEVAUX", "A2"}};
  const std::vector<Word> cheval_walk = {
      {"CHEVAL", ""}, {"CHEVALET", "A2"}, {"CHEVALIER", "A4"}, {"CHEVAUX", "A3"}, {"CHIEN", "A5"}};
  const std::vector<Word> no_list = {{"CHIEN", std::nullopt}, {"CHIENS", "A2"}};
  const std::vector<Word> ete = {{"ETE", "A1"}, {"Été", "A2"}, {"été", "A3"}, {"ETENDU", "A4"}};
  const struct {
    const char* name;
    std::vector<Word> words;
    QString entry;
    bool plurals;
    QString slot;
  } cases[] = {
      {"word beginning", chien, "chien*", false, "A1 A2"},
      {"exact word", chien, "chien", false, "A1"},
      {"plural forms", cheval, "cheval", true, "A1 A2 A3"},
      {"plurals off", cheval, "cheval", false, "A1"},
      // The landing word CHEVAUX does not begin with CHEVAL: nothing at all,
      // not even the plural form.
      {"entry test fails", chevaux, "cheval", true, ""},
      // CHEVALET passes the entry test but is not the word; the plural forms
      // of the word are still looked up.
      {"landing on a longer word", chevalet, "cheval", true, "A2"},
      // The plural forms are those of the landing word CHEVAL, looked up
      // after each walked entry with a list; the walk goes on after them.
      {"beginning with plurals", cheval_walk, "cheval*", true, "A2 A3 A4"},
      {"beginning without plurals", cheval_walk, "cheval*", false, "A2 A4"},
      {"NULL list", no_list, "chien", true, "A2"},
      {"exact word, accents typed", ete, "été", false, "A1 A2 A3"},
      {"exact word, accents stored", ete, "ete", false, "A1 A2 A3"},
      {"after the last word", chien, "zzz", true, ""},
  };
  for (const auto& c : cases) {
    Lookup lookup{c.words, {c.entry}, c.plurals};
    const auto result = lookup.Run();
    ASSERT_TRUE(result) << c.name;
    ASSERT_EQ(result->size(), 1u) << c.name;
    EXPECT_EQ(SortedNames(result->at(0)), c.slot) << c.name;
  }
}

// Words of one beginning, stored with and without accents, sort among each
// other by their unaccented forms: ECOLE < ÉCOLE < ECOLES, ELEPHANT < élève
// < ELEVER, CONCERT < CÔNE < CONFIER. A beginning typed either way walks
// over all of them, whichever the word it lands on.
TEST(LookUpWordList, BeginningsMeetWordsOfEitherAccent) {
  const std::vector<Word> ecole = {{"ECOLE", "A1"}, {"ÉCOLE", "A2"}, {"ECOLES", "A3"}};
  const std::vector<Word> elephant = {{"ELEPHANT", "A1"}, {"élève", "A2"}, {"ELEVER", "A3"}};
  const std::vector<Word> cone = {
      {"CONCERT", "A1"}, {"CÔNE", "A2"}, {"CONFIER", "A3"}, {"CONTRAT", "A4"}, {"COPIE", "A5"}};
  const struct {
    std::vector<Word> words;
    QString entry;
    bool plurals;
    QString slot;
  } cases[] = {
      {ecole, "ecol*", false, "A1 A2 A3"},   {ecole, "écol*", false, "A1 A2 A3"},
      {ecole, "ÉCOLE*", false, "A1 A2 A3"},  {ecole, "ecoles*", false, "A3"},
      {ecole, "école", false, "A1 A2"},      {ecole, "ecole", true, "A1 A2 A3"},
      {elephant, "ele*", false, "A1 A2 A3"}, {elephant, "élé*", false, "A1 A2 A3"},
      {elephant, "élev*", false, "A2 A3"},   {elephant, "elevé*", false, "A2 A3"},
      {elephant, "élèves*", false, ""},      {cone, "con*", false, "A1 A2 A3 A4"},
      {cone, "cône*", false, "A2"},          {cone, "conf*", false, "A3"},
  };
  for (const auto& c : cases) {
    Lookup lookup{c.words, {c.entry}, c.plurals};
    const auto result = lookup.Run();
    ASSERT_TRUE(result) << qPrintable(c.entry);
    EXPECT_EQ(SortedNames(result->at(0)), c.slot) << qPrintable(c.entry);
  }
}

TEST(LookUpWordList, RewritesEntriesAndFillsOneListPerEntry) {
  Lookup lookup{{{"CHIEN", "A1 B2 C3"}, {"ÉLÉPHANT", "A4"}}, {"zzz", "chien*", "éléphant", "ab**"}};
  const auto result = lookup.Run();
  ASSERT_TRUE(result);
  EXPECT_EQ(lookup.entries, (QStringList{"ZZZ", "CHIEN", "ÉLÉPHANT", "AB*"}));
  ASSERT_EQ(result->size(), 4u);
  EXPECT_EQ(SortedNames(result->at(0)), "");
  EXPECT_EQ(SortedNames(result->at(1)), "A1 B2 C3");
  EXPECT_EQ(SortedNames(result->at(2)), "A4");

  Lookup empty{{{"CHIEN", "A1"}}, {}};
  EXPECT_EQ(empty.Run()->size(), 0u);
}

TEST(LookUpWordList, KeepsOnlyTheChosenCategories) {
  Lookup lookup{{{"CHIEN", "A1 B2 C3 K4"}, {"CHIENS", "C5 D6"}}, {"chien"}};
  lookup.plurals = true;
  lookup.categories = "KC";
  const auto result = lookup.Run();
  ASSERT_TRUE(result);
  EXPECT_EQ(SortedNames(result->at(0)), "C3 C5 K4");
}

// The check box is read at each plural decision, after the merges before it
// have yielded to the window.
TEST(LookUpWordList, ReadsThePluralBoxAtEachDecision) {
  for (const bool ticked_during_merge : {false, true}) {
    Lookup lookup{{{"CHEVAL", "A1 B9"}, {"CHEVAUX", "A2"}}, {"cheval"}};
    lookup.plurals = !ticked_during_merge;
    lookup.categories = "AB";  // the category filter yields once per key
    lookup.run.set_yield_hook([&] { lookup.window.set_plurals_ticked(ticked_during_merge); });
    const auto result = lookup.Run();
    ASSERT_TRUE(result);
    EXPECT_EQ(SortedNames(result->at(0)), ticked_during_merge ? "A1 A2 B9" : "A1 B9");
  }
}

TEST(LookUpWordList, StopRequestDuringAMergeAbandonsTheLookup) {
  Lookup lookup{{{"CHIEN", "A1 A2 A3 A4 A5 A6"}, {"CHAT", "A7"}}, {"chien", "chat"}};
  lookup.categories = "A";
  int yields = 0;
  lookup.run.set_yield_hook([&] {
    if (++yields == 3) lookup.run.set_running(false);
  });
  EXPECT_FALSE(lookup.Run());
  EXPECT_EQ(yields, 3);  // the filter returned at the next key
  // chat was not looked up.
  EXPECT_EQ(lookup.entries, (QStringList{"CHIEN", "chat"}));
}

TEST(LookUpVariant, FindsOnlyWordsWithAList) {
  LibraryRows rows;
  rows.dico = DicoRows({{"BIJOU", "A1"}, {"BIJOUS", ""}, {"BIJOUX", "A2 A3"}});
  const auto library = OpenLibraryFromRows(rows);
  Table& dico = library->dico();
  const auto found = LookUpVariant(dico, "BIJOUX");
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, Keys("A2 A3"));
  EXPECT_EQ(dico.Text(u"mot"), "BIJOUX");
  EXPECT_FALSE(LookUpVariant(dico, "BIJOUS"));
  EXPECT_FALSE(LookUpVariant(dico, "BIJOUXS"));
}

// A random dictionary over a few letters, accented or not, so that walks
// are long, words of both accents interleave, and plural forms (S, X, AUX)
// exist; some lists are empty or NULL, some words lower case.
std::vector<Word> RandomDictionary(std::mt19937& random) {
  static const QString kLetters = QStringLiteral("CONÔEÉÈALUSX");
  std::set<QString> mots;
  const int count = 5 + int(random() % 40);
  while (int(mots.size()) < count) {
    QString mot;
    const int length = 1 + int(random() % 5);
    for (int i = 0; i < length; ++i) mot += kLetters[int(random() % kLetters.size())];
    mots.insert(mot);
    if (random() % 3 == 0) mots.insert(mot + u'S');
    if (random() % 6 == 0) mots.insert(mot + u'X');
    if (mot.endsWith(u"AL") && random() % 2 == 0)
      mots.insert(mot.chopped(2) + QStringLiteral("AUX"));
    if (random() % 8 == 0) mots.insert(mot.toLower());
  }
  std::vector<Word> words;
  for (const QString& mot : mots) {
    const int kind = int(random() % 8);
    if (kind == 0) {
      words.push_back({mot, std::nullopt});
      continue;
    }
    QStringList names;
    const int keys = kind == 1 ? 0 : 1 + int(random() % 6);
    for (int k = 0; k < keys; ++k) {
      names << QString(QChar(u'A' + int(random() % 4))) + QString::number(1 + random() % 30);
    }
    words.push_back({mot, names.join(u' ')});
  }
  return words;
}

// An entry of a criteria line: a head of a dictionary word (or of nothing
// in it), with its accents folded or its case lowered now and then, a word
// beginning or a whole word.
QString RandomEntry(std::mt19937& random, const std::vector<Word>& words) {
  QString entry = words[random() % words.size()].mot;
  entry.truncate(1 + int(random() % entry.size()));
  if (random() % 4 == 0) entry = FoldAccents(entry);
  if (random() % 4 == 0) entry = entry.toLower();
  if (random() % 10 == 0) entry += u'Z';
  if (random() % 2 == 0) entry += u'*';
  return entry;
}

// One run of a lookup on a line, with the plural box turned over at one
// yield and the run stopped at another (0: never).
struct RandomRun {
  QStringList entries;
  bool plurals;
  QString categories;
  int turn_plurals_at;
  int stop_at;

  struct Outcome {
    std::optional<std::vector<PostingList>> lists;
    QStringList entries;
    int yields = 0;
  };

  template <typename Lookup>
  Outcome Run(ArticleLibrary& library, Lookup lookup) const {
    HeadlessSearchWindow window;
    window.set_plurals_ticked(plurals);
    RunControl run;
    run.set_running(true);
    Outcome outcome;
    run.set_yield_hook([&] {
      ++outcome.yields;
      if (outcome.yields == turn_plurals_at) window.set_plurals_ticked(!window.PluralsTicked());
      if (outcome.yields == stop_at) run.set_running(false);
    });
    outcome.entries = entries;
    outcome.lists = lookup(outcome.entries, LookupScope{library.dico(), categories, window, run});
    return outcome;
  }
};

// The lookup gives what the plain lookup gives, byte for byte and slot for
// slot, with the same yields: so the plural box is read at the same points
// and a stop request is seen at the same key.
TEST(LookUpWordList, GivesWhatThePlainLookupGives) {
  std::mt19937 random(20261222);
  for (int round = 0; round < 400; ++round) {
    const std::vector<Word> words = RandomDictionary(random);
    LibraryRows rows;
    rows.dico = DicoRows(words);
    const auto library = OpenLibraryFromRows(rows);
    RandomRun line;
    const int entries = 1 + int(random() % 3);
    for (int i = 0; i < entries; ++i) line.entries << RandomEntry(random, words);
    line.plurals = random() % 3 != 0;
    line.categories = random() % 2 == 0 ? AllCategoryLetters() : QStringLiteral("BD");
    line.turn_plurals_at = random() % 3 == 0 ? 1 + int(random() % 20) : 0;
    line.stop_at = 0;

    const auto check = [&](const RandomRun& run) {
      const RandomRun::Outcome fast = run.Run(*library, LookUpWordList);
      const RandomRun::Outcome plain = run.Run(*library, naive::LookUpWordList);
      const std::string where = "round " + std::to_string(round) + ", line " +
                                run.entries.join(u' ').toStdString() + ", stop at " +
                                std::to_string(run.stop_at);
      ASSERT_EQ(fast.yields, plain.yields) << where;
      ASSERT_EQ(fast.entries, plain.entries) << where;
      ASSERT_EQ(fast.lists.has_value(), plain.lists.has_value()) << where;
      if (fast.lists) {
        ASSERT_EQ(*fast.lists, *plain.lists) << where;
      }
    };
    check(line);
    const int yields = line.Run(*library, naive::LookUpWordList).yields;
    if (yields > 0) {
      line.stop_at = 1 + int(random() % yields);
      check(line);
    }
  }
}

// A stop request while a word beginning walks its words (and merges the
// plural forms of its landing word after each) is seen at the next key,
// whichever the key.
TEST(LookUpWordList, StopRequestDuringABeginningWalkIsSeen) {
  const std::vector<Word> walk = {{"CHEVAL", "A1 A2"},  {"CHEVALET", "A3 A4"}, {"CHEVALIER", "A5"},
                                  {"CHEVALS", "A6 A7"}, {"CHEVAUX", "A8 A9"},  {"CHIEN", "B1"}};
  LibraryRows rows;
  rows.dico = DicoRows(walk);
  const auto library = OpenLibraryFromRows(rows);
  RandomRun line{{"cheval*", "chien"}, true, AllCategoryLetters(), 0, 0};
  const int yields = line.Run(*library, LookUpWordList).yields;
  ASSERT_GT(yields, 4);
  for (line.stop_at = 1; line.stop_at <= yields; ++line.stop_at) {
    const RandomRun::Outcome stopped = line.Run(*library, LookUpWordList);
    EXPECT_FALSE(stopped.lists) << line.stop_at;
    EXPECT_EQ(stopped.yields, line.stop_at);
  }
}

}  // namespace
}  // namespace sorvane
