/*
 * Drives one search on the caller's thread, with two flags telling a fresh click from a re-entrant
 * one. Run() gathers the window's input once, then Search() parses it, looks the words up,
 * combines the article lists, checks phrases and hands the bytes to write_result_. An empty
 * optional from any of these stages ends Search() with nothing written. EndStep() follows either
 * way and reads the shared RunControl flag to tell a completed run from a stopped one.
 */
#include "engine/search_command.h"

#include <optional>
#include <vector>

#include "base/run_time_error.h"
#include "engine/candidate_stream.h"
#include "engine/categories.h"
#include "engine/dictionary_lookup.h"
#include "engine/phrase_check.h"
#include "engine/posting_list.h"
#include "engine/query_parser.h"
#include "engine/result_assembly.h"
#include "engine/result_file.h"
#include "text/text_normalisation.h"

namespace sorvane {
namespace {

const QString kSearchCaption = QStringLiteral("&Rechercher");
const QString kStopCaption = QStringLiteral("Interrompre");

// Marks a run as being on the stack until it returns, even by an exception.
class InRun {
 public:
  explicit InRun(bool& flag) : flag_(flag) { flag_ = true; }
  ~InRun() { flag_ = false; }
  InRun(const InRun&) = delete;
  InRun& operator=(const InRun&) = delete;

 private:
  bool& flag_;
};

}  // namespace

// The result file still receives one answer at limit 0, because ResultFileBytes compares the count
// only after appending.
int AnswerLimitForIndex(int index) {
  switch (index) {
    case 0:
      return 50;
    case 1:
      return 100;
    case 2:
      return 200;
    case 3:
      return 500;
    case 4:
      return 10000000;
    default:
      return 0;
  }
}

SearchCommand::SearchCommand(ArticleLibrary& library, SearchWindow& window, RunControl& run,
                             QString result_path)
    : SearchCommand(library, window, run, [path = std::move(result_path)](const QByteArray& bytes) {
        // The lambda owns its copy of the path. The default SpecialFiles::kRefused applies here,
        // so a FIFO or device at that path makes the write fail.
        return WriteResultFile(path, bytes);
      }) {}

SearchCommand::SearchCommand(ArticleLibrary& library, SearchWindow& window, RunControl& run,
                             ResultWriter write_result)
    : library_(library), window_(window), run_(run), write_result_(std::move(write_result)) {}

void SearchCommand::Run() {
  if (run_.running()) {  // the stop request
    window_.SetSearchCaption(kSearchCaption);
    run_.set_running(false);
    return;
  }
  // A stopped run that has not returned yet is still below us on the stack:
  // starting another one inside it is refused.
  if (in_run_) return;

  const QString typed = window_.CriteriaText();
  const QString line = TrimSpaces(typed);
  if (line.isEmpty()) return;
  // Letters are added in button order; eleven of them make CollectAllArticles walk the whole table
  // instead of category by category.
  QString chosen;
  for (int k = 1; k <= kCategoryCount; ++k) {
    if (window_.CategoryPressed(k)) chosen += CategoryLetter(k);
  }
  // Recorded before the category test, so a line typed with no button pressed still enters the
  // history although nothing is searched.
  window_.RecordHistoryLine(typed, chosen);
  if (chosen.isEmpty()) return;

  InRun in_run(in_run_);
  window_.SetSearchCaption(kStopCaption);
  // Must precede Search(): YieldAndCheck() returns this flag, so the first check would otherwise
  // abandon the run.
  run_.set_running(true);
  const int answer_limit = AnswerLimitForIndex(window_.AnswerLimitIndex());
  window_.SetBusyPointer(true);
  Search(line, chosen, answer_limit);
  EndStep();
}

void SearchCommand::Search(const QString& line, const QString& chosen, int answer_limit) {
  TermLists lists;
  lists.Clear();
  ParseQueryLine(line, lists);
  // Words from quoted phrases lead motet, so code "article L. 132-1" gives article, then code. A
  // missing entry gives an empty string, which keeps the file's two heading lines in place.
  const QString first_term = lists.motet.value(0);
  const QString second_term = lists.motet.value(1);

  const LookupScope scope{library_.dico(), chosen, window_, run_};
  std::optional<std::vector<PostingList>> must_occur = LookUpWordList(lists.motet, scope);
  if (!must_occur) return;
  const std::optional<std::vector<PostingList>> must_not = LookUpWordList(lists.motnon, scope);
  if (!must_not) return;

  // With -"vice caché" both word lists are empty and only chainenon has an entry; this flag then
  // makes AssembleAnswers start from every article.
  const bool has_phrases = !lists.chaineet.isEmpty() || !lists.chainenon.isEmpty();
  ArticleTexts* texts = library_.texts();
  std::optional<PostingList> answers;
  if (has_phrases && texts && !must_occur->empty()) {
    // The check takes the assembled answers one at a time, so that a limit
    // met early reads no more of the lists than it needs: the count of the
    // assembled answers is not known, and not shown, before the check.
    std::optional<CandidateStream> candidates = CandidateStream::Of(*must_occur, *must_not, run_);
    if (!candidates) return;
    answers = CheckPhrases(*candidates, lists.chaineet, lists.chainenon, answer_limit,
                           library_.donnees(), *texts, window_, run_);
    if (!answers) return;
    WriteAnswers(*answers, first_term, second_term, answer_limit);
    return;
  }
  answers = AssembleAnswers(*must_occur, *must_not, has_phrases, chosen, library_, window_, run_);
  if (!answers) return;
  if (has_phrases) {
    // With a text index, this point is reached only when the line gave no must-occur word.
    answers = texts ? CheckPhrases(*answers, lists.chaineet, lists.chainenon, answer_limit,
                                   library_.donnees(), *texts, window_, run_)
                    : CheckPhrases(*answers, lists.chaineet, lists.chainenon, answer_limit,
                                   library_.donnees(), window_, run_);
    if (!answers) return;
  }

  WriteAnswers(*answers, first_term, second_term, answer_limit);
}

void SearchCommand::WriteAnswers(const PostingList& answers, const QString& first_term,
                                 const QString& second_term, int answer_limit) {
  const Status written =
      write_result_(ResultFileBytes(answers, first_term, second_term, answer_limit));
  if (!written.ok()) throw RunTimeError(written.message());
}

void SearchCommand::EndStep() {
  window_.SetBusyPointer(false);
  window_.SaveHistory();
  window_.SetSearchCaption(kSearchCaption);
  if (!run_.running()) return;  // stopped: the window stays open
  // Cleared before closing, so a click arriving from here on is refused through in_run_ rather
  // than taken as a stop request.
  run_.set_running(false);
  library_.Close();
  window_.EndProgram();
}

}  // namespace sorvane
