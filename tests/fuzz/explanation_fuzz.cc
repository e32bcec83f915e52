// Any criteria line and choices of the window, explained over a small
// library: the explanation never throws, counts every dictionary term when
// its budget is ample, gives the total the search that follows finds, and
// leaves the library as a search needs it (that search ends with its result
// file).
#include <QDir>
#include <QFile>
#include <chrono>
#include <memory>

#include "base/manual_clock.h"
#include "base/run_time_error.h"
#include "database/article_database.h"
#include "explain/criteria_explanation.h"
#include "explain/explanation_text.h"
#include "tests/engine/small_library.h"
#include "tests/support/forwarding_library.h"
#include "tests/support/fuzz_harness.h"

namespace {

sorvane::LibraryRows SmallLibrary() {
  using namespace sorvane;
  LibraryRows rows;
  rows.donnees = std::vector<ArticleRow>{
      {"CO", "000001", "{\\rtf1\\ansi Le chien de garde mord le facteur.\\par}"},
      {"CO", "000002", "{\\rtf1\\ansi Chat et chien : garantie l\\'e9gale}"},
      {"JP", "000007", "{\\rtf1 Vice du chien}"},
      {"VP", "000042", "{\\rtf1\\ansi Garantie \\'e0 vie}"},
  };
  rows.dico = testing::DicoRows({{"CHAT", "A2"},
                                 {"CHIEN", "A1 A2 C7"},
                                 {"CHIENS", "A1"},
                                 {"GARANTIE", "A2 J42"},
                                 {"VICE", "C7"},
                                 {"VICES", std::nullopt},
                                 {"ÉLÈVE", "A1"}});
  rows.parametres = std::vector<QString>{"000002000000000001" + QString(36, u'0') + "000001000000"};
  return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sorvane;
  static KeptOpenLibrary library(OpenLibraryFromRows(SmallLibrary()));
  static const bool indexed = (library.dico().SelectIndex(u"primarykey"), true);
  (void)indexed;
  static CriteriaExplainer explainer(library, std::chrono::hours(1));
  // The same in slices of one clock reading each: a pause at every check.
  static ManualClock clock;
  // 1 us a reading: far from the work after which no text is read.
  static const bool stepping = (clock.SetStepPerReading(std::chrono::microseconds(1)), true);
  (void)stepping;
  static CriteriaExplainer sliced(library, std::chrono::hours(1), clock,
                                  std::chrono::milliseconds(0));
  const fuzz::SearchInput input = fuzz::SearchInputOf(data, size);
  ExplanationRequest request;
  request.line = input.line;
  request.chosen_categories = input.categories;
  request.answer_limit_index = input.answer_limit_index;
  request.plurals = input.plurals;
  CriteriaExplanation explanation;
  try {
    explanation = explainer.Explain(request);
    if (!explanation.complete) fuzz::Fail("an ample budget ran out", input.line);
    for (const TermExplanation& term : explanation.terms) {
      const bool dictionary = term.kind == TermExplanation::Kind::kWord ||
                              term.kind == TermExplanation::Kind::kBeginning ||
                              term.kind == TermExplanation::Kind::kExclusion;
      if (dictionary && !explanation.no_category && !term.articles) {
        fuzz::Fail("a dictionary term was not counted", input.line);
      }
    }
    if (!explanation.empty_line && ExplanationLines(explanation).isEmpty()) {
      fuzz::Fail("a line was explained by nothing", input.line);
    }
    const CriteriaExplanation in_slices =
        sliced.Explain(request, [&](const CriteriaExplanation& so_far) {
          if (!so_far.in_progress || so_far.terms.size() != explanation.terms.size()) {
            fuzz::Fail("a pause was shown another line", input.line);
          }
          return true;
        });
    if (ExplanationLines(in_slices) != ExplanationLines(explanation)) {
      fuzz::Fail("the explanation in slices differs", input.line);
    }
  } catch (const RunTimeError&) {
    fuzz::Fail("the explanation threw", input.line);
  }
  const QString result = QDir(fuzz::ScratchFolder()).filePath("select.tmp");
  QFile::remove(result);
  if (!fuzz::RunSearch(library, input)) fuzz::Fail("the search after it threw", input.line);
  // Every text of the small library is read: the total is exact, and it is
  // what the search wrote, its limit aside.
  QFile written(result);
  if (explanation.answers && written.open(QIODevice::ReadOnly)) {
    const int answers = int(written.readAll().count("\r\n")) - 2;
    const int kept = std::max(explanation.answer_limit, 1);
    if (explanation.at_most || answers != std::min(*explanation.answers, kept) ||
        explanation.cut_by_limit != (*explanation.answers > kept)) {
      fuzz::Fail("the explanation's total is not the search's", input.line);
    }
  }
  return 0;
}
