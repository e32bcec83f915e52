// The explanation of criteria lines on the sample library, each line with
// the text sorvane-query --explain prints for it.
#include "explain/criteria_explanation.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <map>
#include <memory>

#include "base/manual_clock.h"
#include "database/article_database.h"
#include "explain/explanation_text.h"
#include "tests/engine/small_library.h"
#include "tests/support/forwarding_library.h"

namespace sorvane {
namespace {

using namespace std::chrono_literals;

const QString kAll = QStringLiteral("ABCDEFGHIJK");

ExplanationRequest Request(const QString& line, const QString& categories = kAll,
                           int limit_index = 0) {
  ExplanationRequest request;
  request.line = line;
  request.chosen_categories = categories;
  request.answer_limit_index = limit_index;
  return request;
}

class SampleExplanationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    cache_ = new QTemporaryDir;
    auto opened = OpenArticleDatabase(SORVANE_SAMPLE_DIR "/talvena.dat", {cache_->path()});
    ASSERT_TRUE(opened.ok()) << opened.status().message().toStdString();
    library_ = opened.value().release();
  }
  static void TearDownTestSuite() {
    delete library_;
    delete cache_;
  }

  // A budget no test machine reaches, so that the counts are all there.
  static QStringList Lines(const ExplanationRequest& request) {
    CriteriaExplainer explainer(*library_, 60s);
    return ExplanationLines(explainer.Explain(request));
  }

  static inline QTemporaryDir* cache_ = nullptr;
  static inline ArticleLibrary* library_ = nullptr;
};

TEST_F(SampleExplanationTest, LinesAndWhatTheySay) {
  const struct {
    ExplanationRequest request;
    QStringList expected;
  } cases[] = {
      {Request("retracation"),
       {"retracation : aucun article ; essayez : rétractation", "Aucune réponse"}},
      {Request("garantie vise*"),
       {"garantie : 34 articles",
        "vise* : début de mot, 4 articles (3 mots du dictionnaire) ; essayez : mise*, vice*",
        "Aucune réponse"}},
      // A rare word is pointed to a much more frequent one at one edit.
      {Request("garanti"), {"garanti : 1 article ; essayez : garantie", "1 réponse"}},
      // Closest first; never a word of two letters, nor an entry holding '*'.
      {Request("psa"), {"psa : aucun article ; essayez : pas, est, par", "Aucune réponse"}},
      {Request("retract"),
       {"retract : aucun article ; essayez : rétracte, rétracter, rétréci", "Aucune réponse"}},
      {Request("xcœurx"), {"xcœurx : aucun article ; essayez : cœur", "Aucune réponse"}},
      {Request("garantie vice*", kAll, 4),
       {"garantie : 34 articles", "vice* : début de mot, 15 articles (2 mots du dictionnaire)",
        "13 réponses"}},
      // A word too short for the dictionary is checked as a phrase instead.
      {Request("chien a"),
       {"chien : 1 article",
        "a : trop court pour le dictionnaire, cherché tel quel dans les textes, 156 articles",
        "1 réponse"}},
      // Phrases counted as the search finds them: 7 of the 13 articles that
      // hold both words hold the phrase.
      {Request("\"délai de rétractation\""),
       {"délai : 42 articles", "rétractation : 23 articles",
        "\"délai de rétractation\" : cherché tel quel dans les textes, 7 articles", "7 réponses"}},
      // Exclusions alone start from every article of the chosen categories.
      {Request("-garantie"),
       {"-garantie : exclu, 34 articles écartés", "122 réponses",
        "La recherche garde les 50 premières."}},
      {Request("-garantie", kAll, 4), {"-garantie : exclu, 34 articles écartés", "122 réponses"}},
      {Request("-garantie \"de la\""),
       {"-garantie : exclu, 34 articles écartés",
        "\"de la\" : cherché tel quel dans les textes, 105 articles", "80 réponses",
        "La recherche garde les 50 premières."}},
      {Request("garantie -\"de la\" -\"zzz yyy\""),
       {"garantie : 34 articles",
        "-\"de la\" : exclu tel quel dans les textes, 105 articles écartés",
        "-\"zzz yyy\" : n'exclut rien", "9 réponses"}},
      {Request("chiens chien"),
       {"chien : 1 article", "chiens : ignoré, compris dans « chien »", "1 réponse"}},
      {Request("Chien chien"),
       {"chien : 1 article", "Chien : ignoré, compris dans « chien »", "1 réponse"}},
      {Request("chien chien"),
       {"chien : 1 article", "chien : ignoré, compris dans « chien »", "1 réponse"}},
      {Request("garantie 12 -"),
       {"garantie : 34 articles",
        "12 : nombre, absent du dictionnaire, cherché tel quel dans les textes, 15 articles",
        "- : ignoré, signe seul", "1 réponse"}},
      {Request("retracation \"de la\""),
       {"retracation : aucun article ; essayez : rétractation",
        "\"de la\" : cherché tel quel dans les textes, 105 articles", "Aucune réponse"}},
      // An exclusion of an absent word is harmless; lone signs are shown as typed.
      {Request("garantie -zzzz"),
       {"garantie : 34 articles", "-zzzz : n'exclut rien", "34 réponses"}},
      {Request("garantie * -* +"),
       {"garantie : 34 articles", "* : ignoré, signe seul", "+ : ignoré, signe seul",
        "-* : ignoré, signe seul", "34 réponses"}},
      {Request("garantie", ""),
       {"garantie : non compté", "Aucune catégorie choisie : rien ne sera cherché"}},
      {Request("   "), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request.line.toStdString());
    EXPECT_EQ(Lines(c.request), c.expected);
  }
}

// Once no more text may be read, a phrase that the word positions do not
// answer exactly (they keep no trace of what separates l from article)
// counts the candidates they leave, at most, and so do the answers; a
// phrase they answer exactly stays exact. Without a text index nothing of
// the phrases is counted.
TEST_F(SampleExplanationTest, PastTheTextBytesOrWithoutTextIndexCountsAreBounds) {
  CriteriaExplainer late(*library_, 3600s, SteadyClock(), kExplanationSliceWork, 0);
  EXPECT_EQ(ExplanationLines(late.Explain(Request("garantie \"l'article\""))),
            QStringList({"article : 49 articles", "garantie : 34 articles",
                         "\"l'article\" : cherché tel quel dans les textes, au plus 16 articles",
                         "Au plus 1 réponse avant la vérification des expressions"}));
  EXPECT_EQ(
      Lines(Request("garantie \"l'article\"")).mid(2),
      QStringList({"\"l'article\" : cherché tel quel dans les textes, 13 articles", "1 réponse"}));
  EXPECT_EQ(ExplanationLines(late.Explain(Request("\"délai de rétractation\""))).mid(2),
            QStringList({"\"délai de rétractation\" : cherché tel quel dans les textes, 7 articles",
                         "7 réponses"}));

  RecordByRecordLibrary unindexed(*library_);
  CriteriaExplainer explainer(unindexed, 60s);
  EXPECT_EQ(
      ExplanationLines(explainer.Explain(Request("\"délai de rétractation\""))).mid(2),
      QStringList({"\"délai de rétractation\" : cherché tel quel dans les textes à la recherche",
                   "Au plus 13 réponses avant la vérification des expressions"}));
}

// The library's texts, each reading of one counted.
class CountingTexts : public ArticleTexts {
 public:
  explicit CountingTexts(ArticleTexts& texts) : texts_(texts) {}
  std::optional<std::uint32_t> Find(QStringView key) override { return texts_.Find(key); }
  FoldedText Text(std::uint32_t ref) override {
    const FoldedText text = texts_.Text(ref);
    ++reads[ref];
    bytes += text.wide ? text.units.size() * 2 : text.narrow.size();
    return text;
  }
  std::optional<PhraseCandidates> Candidates(QStringView folded_phrase,
                                             double texts_ahead) override {
    return texts_.Candidates(folded_phrase, texts_ahead);
  }
  void PrepareCandidates() override { texts_.PrepareCandidates(); }
  WalkedKeys CategoryKeys(int k, WalkOrder order) override { return texts_.CategoryKeys(k, order); }

  std::map<std::uint32_t, int> reads;
  qsizetype bytes = 0;

 private:
  ArticleTexts& texts_;
};

class CountingLibrary : public ForwardingLibrary {
 public:
  explicit CountingLibrary(ArticleLibrary& library)
      : ForwardingLibrary(library), texts_(*library.texts()) {}
  ArticleTexts* texts() override { return &texts_; }
  CountingTexts& counting() { return texts_; }

 private:
  CountingTexts texts_;
};

// Phrases that the positions leave to the texts: each text is read once for
// the answers and every phrase's count, the reading stops once the bytes
// are spent (the counts are then bounds of the exact ones), and what is read
// depends on the bytes alone, not on the time the work takes or its slices.
TEST_F(SampleExplanationTest, EachTextIsReadOnceWithinTheBytesWhateverTheTime) {
  for (const char* line : {"\"l'article\"", "\"l'article\" -\"d'un\"", "garantie \"l'article\""}) {
    SCOPED_TRACE(line);
    CountingLibrary unbounded(*library_);
    const CriteriaExplanation exact = CriteriaExplainer(unbounded, 60s).Explain(Request(line));
    ASSERT_TRUE(exact.complete);
    EXPECT_FALSE(exact.at_most);
    ASSERT_FALSE(unbounded.counting().reads.empty());
    for (const auto& [ref, reads] : unbounded.counting().reads) EXPECT_EQ(reads, 1) << ref;

    const qsizetype half = unbounded.counting().bytes / 2;
    CountingLibrary bounded(*library_);
    const CriteriaExplanation within =
        CriteriaExplainer(bounded, 60s, SteadyClock(), kExplanationSliceWork, half)
            .Explain(Request(line));
    EXPECT_GE(bounded.counting().bytes, half);
    EXPECT_LT(bounded.counting().bytes, unbounded.counting().bytes);
    ASSERT_TRUE(within.answers);
    EXPECT_GE(*within.answers, *exact.answers);
    for (size_t t = 0; t < exact.terms.size(); ++t) {
      if (!exact.terms[t].articles) continue;
      EXPECT_GE(within.terms[t].articles.value_or(-1), *exact.terms[t].articles);
    }

    ManualClock slow;
    slow.SetStepPerReading(500us);
    CountingLibrary sliced(*library_);
    const CriteriaExplanation in_slices =
        CriteriaExplainer(sliced, 3600s, slow, 1ms, half)
            .Explain(Request(line), [](const CriteriaExplanation&) { return true; });
    EXPECT_EQ(ExplanationLines(in_slices), ExplanationLines(within));
    EXPECT_EQ(sliced.counting().bytes, bounded.counting().bytes);
  }
}

TEST_F(SampleExplanationTest, CountsOnlyTheChosenCategories) {
  CriteriaExplainer explainer(*library_, 60s);
  const CriteriaExplanation all = explainer.Explain(Request("garantie"));
  const CriteriaExplanation some = explainer.Explain(Request("garantie", "AB"));
  ASSERT_TRUE(all.answers && some.answers);
  EXPECT_LT(*some.answers, *all.answers);
  EXPECT_GT(*some.answers, 0);
  EXPECT_EQ(some.terms.at(0).articles, some.answers);
}

// Slices of 1 ms on a clock that moves 500 µs at each reading: many pauses, each with
// every term and the counts known so far, and the same end as without them.
TEST_F(SampleExplanationTest, GoesOnInSlicesToTheSameEnd) {
  const ExplanationRequest request = Request("garantie vise* retracation -contrat");
  CriteriaExplainer whole(*library_, 60s);
  const CriteriaExplanation expected = whole.Explain(request);

  ManualClock clock;
  clock.SetStepPerReading(500us);
  CriteriaExplainer sliced(*library_, 60s, clock, 1ms);
  std::vector<CriteriaExplanation> pauses;
  const CriteriaExplanation explanation =
      sliced.Explain(request, [&](const CriteriaExplanation& so_far) {
        pauses.push_back(so_far);
        return true;
      });
  EXPECT_TRUE(explanation.complete);
  EXPECT_EQ(ExplanationLines(explanation), ExplanationLines(expected));
  ASSERT_GT(pauses.size(), 2u);
  int counted_before = 0;
  for (const CriteriaExplanation& so_far : pauses) {
    EXPECT_TRUE(so_far.in_progress);
    EXPECT_FALSE(so_far.answers);
    EXPECT_EQ(so_far.terms.size(), expected.terms.size());
    EXPECT_EQ(ExplanationLines(so_far).back(), "Aperçu en cours…");
    int counted = 0;
    for (const TermExplanation& term : so_far.terms) counted += term.articles ? 1 : 0;
    EXPECT_GE(counted, counted_before);
    counted_before = counted;
  }
}

TEST_F(SampleExplanationTest, APauseThatSaysStopAbandonsWithoutIncompleteNote) {
  ManualClock clock;
  clock.SetStepPerReading(500us);
  CriteriaExplainer explainer(*library_, 60s, clock, 1ms);
  int pauses = 0;
  const CriteriaExplanation explanation =
      explainer.Explain(Request("garantie vise* retracation"),
                        [&](const CriteriaExplanation&) { return ++pauses < 2; });
  EXPECT_EQ(pauses, 2);
  EXPECT_TRUE(explanation.abandoned);
  EXPECT_FALSE(explanation.complete);
  EXPECT_FALSE(explanation.answers);
  EXPECT_TRUE(IncompleteSentence(explanation).isEmpty());
}

TEST_F(SampleExplanationTest, PastTheWorkBoundTheTermsKeepNoCounts) {
  CriteriaExplainer explainer(*library_, 0ms);
  const CriteriaExplanation explanation = explainer.Explain(Request("garantie -vice"));
  EXPECT_FALSE(explanation.complete);
  EXPECT_FALSE(explanation.answers);
  ASSERT_EQ(explanation.terms.size(), 2u);
  EXPECT_FALSE(explanation.terms[0].articles);
  EXPECT_EQ(ExplanationLines(explanation).back(),
            "Aperçu incomplet : la recherche comptera le reste");
}

// A later search walks données in the order it had before: the walk over
// some categories selects primarykey, and the explanation puts it back.
TEST(CriteriaExplanation, LeavesTheArticleTableInItsOrder) {
  LibraryRows rows;
  rows.donnees = std::vector<ArticleRow>{{"JP", "000002", ""}, {"CO", "000001", ""}};
  rows.dico = testing::DicoRows({{"CHAT", "A1"}});
  rows.parametres = std::vector<QString>{"000001000000000001" + QString(48, u'0')};
  auto library = OpenLibraryFromRows(rows);
  library->dico().SelectIndex(u"primarykey");
  ASSERT_EQ(library->donnees().CurrentIndex(), QString());

  CriteriaExplainer explainer(*library, 60s);
  const CriteriaExplanation explanation = explainer.Explain(Request("-chat", "AC"));
  EXPECT_EQ(explanation.answers, 1);
  EXPECT_EQ(library->donnees().CurrentIndex(), QString());
}

// The phrase check drops the keys that name no record, even when the line's
// only phrase is an empty one (a lone "+"): they are no answer.
TEST(CriteriaExplanation, AKeyWithoutRecordIsNoAnswerOfALineWithPhrases) {
  LibraryRows rows;
  rows.donnees = std::vector<ArticleRow>{{"CO", "000001", "{\\rtf1 Le chat}"}};
  rows.dico = testing::DicoRows({{"CHAT", "A1 A2"}});
  rows.parametres = std::vector<QString>{"000001" + QString(60, u'0')};
  auto library = OpenLibraryFromRows(rows);
  library->dico().SelectIndex(u"primarykey");
  CriteriaExplainer explainer(*library, 60s);
  EXPECT_EQ(explainer.Explain(Request("chat")).answers, 2);
  for (const char* line : {"chat +", "chat \"chat\""}) {
    const CriteriaExplanation explanation = explainer.Explain(Request(line));
    EXPECT_EQ(explanation.answers, 1) << line;
    EXPECT_FALSE(explanation.at_most) << line;
  }
}

}  // namespace
}  // namespace sorvane
