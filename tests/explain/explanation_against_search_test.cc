// The explanation checked against the search on random criteria lines over
// the sample library: words, word beginnings, exclusions, lone signs and
// phrases cut anywhere from the articles' texts (inside words, across
// punctuation, in other letter cases), with random categories, limits and
// plurals. An exact total is what the search finds, its limit aside, and
// the limit sentence follows it; an upper bound ("au plus") is never below
// it. A phrase's count is the articles of the chosen categories whose text
// holds it, read from données without the text index.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "database/article_database.h"
#include "engine/categories.h"
#include "engine/headless_search_window.h"
#include "engine/query_parser.h"
#include "engine/search_command.h"
#include "explain/criteria_explanation.h"
#include "explain/explanation_text.h"
#include "tests/support/forwarding_library.h"
#include "text/phrase_match.h"
#include "text/rtf_reader.h"
#include "text/text_normalisation.h"

namespace sorvane {
namespace {

using namespace std::chrono_literals;

class ExplanationAgainstSearch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    cache_ = new QTemporaryDir;
    auto opened = OpenArticleDatabase(SORVANE_SAMPLE_DIR "/talvena.dat", {cache_->path()});
    ASSERT_TRUE(opened.ok()) << opened.status().message().toStdString();
    library_ = new KeptOpenLibrary(std::move(opened.value()));
    library_->dico().SelectIndex(u"primarykey");
    Table& donnees = library_->donnees();
    for (donnees.MoveFirst(); !donnees.Eof(); donnees.MoveNext()) {
      texts_->push_back({CategoryIndexOfCode(donnees.Text(u"référence")),
                         RtfDisplayedText(QStringView(donnees.Text(u"contenu")))});
    }
    Table& dico = library_->dico();
    for (dico.MoveFirst(); !dico.Eof(); dico.MoveNext()) words_->push_back(dico.Text(u"mot"));
  }
  static void TearDownTestSuite() {
    delete library_;
    delete cache_;
  }

  // What the search writes for `request`: the number of answers.
  static int SearchAnswers(const ExplanationRequest& request) {
    HeadlessSearchWindow window;
    window.set_criteria(request.line);
    window.set_pressed_categories(request.chosen_categories);
    window.set_answer_limit_index(request.answer_limit_index);
    window.set_plurals_ticked(request.plurals);
    RunControl run;
    QTemporaryDir dir;
    SearchCommand(*library_, window, run, dir.filePath("select.tmp")).Run();
    QFile result(dir.filePath("select.tmp"));
    if (!result.open(QIODevice::ReadOnly)) return -1;
    return int(result.readAll().count("\r\n")) - 2;  // after the two terms
  }

  // The articles of the chosen categories whose displayed text holds
  // `phrase`, read text by text.
  static int ArticlesHolding(const QString& phrase, const QString& categories) {
    int holding = 0;
    for (const auto& [category, text] : *texts_) {
      if (category > 0 && categories.contains(CategoryLetter(category)) &&
          ContainsPhrase(text, phrase)) {
        ++holding;
      }
    }
    return holding;
  }

  // A piece of an article's text, cut anywhere, without double quotes.
  static QString PieceOfText(std::mt19937& random) {
    for (;;) {
      const QString& text = (*texts_)[random() % texts_->size()].second;
      if (text.size() < 4) continue;
      const qsizetype length = 2 + qsizetype(random() % 24);
      const qsizetype at = qsizetype(random() % (text.size() - 1));
      QString piece = text.mid(at, length);
      piece.remove(u'"');
      if (random() % 5 == 0) piece = piece.toUpper();
      if (!TrimSpaces(piece).isEmpty()) return TrimSpaces(piece);
    }
  }

  static QString RandomLine(std::mt19937& random) {
    QStringList terms;
    const int count = 1 + int(random() % 4);
    for (int t = 0; t < count; ++t) {
      const unsigned kind = random() % 12;
      QString word = (*words_)[random() % words_->size()].toLower();
      if (kind < 4) {
        terms << u'"' + PieceOfText(random) + u'"';
      } else if (kind < 5) {
        terms << QStringLiteral("-\"") + PieceOfText(random) + u'"';
      } else if (kind < 6) {
        // A term of several words, or too short, becomes a phrase.
        terms << PieceOfText(random).split(u' ').first();
      } else if (kind < 7 && word.size() > 3) {
        terms << word.left(2 + qsizetype(random() % (word.size() - 2))) + u'*';
      } else if (kind < 9) {
        terms << u'-' + word;
      } else if (kind < 10) {
        terms << QStringList{"+", "-", "*", "-*"}[random() % 4];
      } else {
        terms << word;
      }
    }
    return terms.join(u' ');
  }

  static ExplanationRequest RandomRequest(std::mt19937& random) {
    ExplanationRequest request;
    request.line = RandomLine(random);
    // Mostly all categories or a few, now and then one.
    for (int k = 1; k <= kCategoryCount; ++k) {
      if (random() % 3 != 0) request.chosen_categories += CategoryLetter(k);
    }
    if (random() % 4 == 0) request.chosen_categories = AllCategoryLetters();
    request.answer_limit_index = int(random() % 6) - 1;  // "none" to "illimité"
    request.plurals = random() % 2 == 0;
    return request;
  }

  static inline QTemporaryDir* cache_ = nullptr;
  static inline ArticleLibrary* library_ = nullptr;
  static inline auto* texts_ = new std::vector<std::pair<int, QString>>;
  static inline auto* words_ = new QStringList;
};

TEST_F(ExplanationAgainstSearch, ExactTotalsAreTheAnswersAndBoundsNeverFallShort) {
  std::mt19937 random(20261225);
  CriteriaExplainer explainer(*library_, 3600s);
  // The same without a byte of text to read: phrases the positions do not
  // answer exactly are bounds.
  CriteriaExplainer late(*library_, 3600s, SteadyClock(), kExplanationSliceWork, 0);
  int with_phrases = 0, exact_with_phrases = 0, bounds = 0, phrase_counts = 0;
  for (int i = 0; i < 1000; ++i) {
    const ExplanationRequest request = RandomRequest(random);
    SCOPED_TRACE(request.line.toStdString() + " in " + request.chosen_categories.toStdString() +
                 " limit " + std::to_string(request.answer_limit_index));
    const CriteriaExplanation explanation = explainer.Explain(request);
    ASSERT_TRUE(explanation.complete);
    const int found = SearchAnswers(request);
    if (explanation.no_category || explanation.empty_line) continue;
    ASSERT_TRUE(explanation.answers);
    const int kept = std::max(explanation.answer_limit, 1);
    TermLists lists;
    ParseQueryLine(TrimSpaces(request.line), lists);
    const bool phrases = !lists.chaineet.isEmpty() || !lists.chainenon.isEmpty();
    with_phrases += phrases;
    EXPECT_FALSE(explanation.at_most);  // every text could be read
    EXPECT_EQ(found, std::min(*explanation.answers, kept));
    EXPECT_EQ(explanation.cut_by_limit, *explanation.answers > kept);
    exact_with_phrases += phrases && !explanation.at_most;

    for (const TermExplanation& term : explanation.terms) {
      if (term.kind != TermExplanation::Kind::kPhrase &&
          term.kind != TermExplanation::Kind::kExcludedPhrase) {
        continue;
      }
      SCOPED_TRACE(term.text.toStdString());
      ASSERT_TRUE(term.articles);
      EXPECT_FALSE(term.at_most);
      EXPECT_EQ(*term.articles, ArticlesHolding(term.text, request.chosen_categories));
      ++phrase_counts;
    }

    const CriteriaExplanation bounded = late.Explain(request);
    ASSERT_TRUE(bounded.answers);
    if (bounded.at_most) {
      ++bounds;
      EXPECT_GE(*bounded.answers, *explanation.answers);
      EXPECT_FALSE(bounded.cut_by_limit);
      EXPECT_TRUE(ExplanationLines(bounded).join(u'\n').contains("Au plus") ||
                  *bounded.answers == 0);
    } else {
      EXPECT_EQ(bounded.answers, explanation.answers);
    }
    for (size_t t = 0; t < bounded.terms.size(); ++t) {
      if (!bounded.terms[t].articles || !explanation.terms[t].articles) continue;
      if (bounded.terms[t].at_most) {
        EXPECT_GE(*bounded.terms[t].articles, *explanation.terms[t].articles);
      } else {
        EXPECT_EQ(bounded.terms[t].articles, explanation.terms[t].articles);
      }
    }
  }
  // The draw holds many lines with phrases, and some the positions alone
  // leave as bounds.
  EXPECT_GT(with_phrases, 500);
  EXPECT_EQ(exact_with_phrases, with_phrases);
  EXPECT_GT(phrase_counts, 800);
  EXPECT_GT(bounds, 10);
}

}  // namespace
}  // namespace sorvane
