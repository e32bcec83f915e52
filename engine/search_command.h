// SearchCommand: the search run, from the criteria line to the result file.
// Run() is the click handler of lancerrecherche and of Enter in Combo1.
// While a run is in progress, Run() is entered again from the run's own
// yields: that second entry is the stop request.
//
// A run that reaches its end writes the result file, saves the history,
// closes the library and calls SearchWindow::EndProgram(). A stopped run
// writes nothing and leaves the window usable. Unexpected failures (the
// database, the result file) throw RunTimeError out of Run().
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "base/status.h"
#include "engine/article_library.h"
#include "engine/posting_list.h"
#include "engine/run_control.h"
#include "engine/search_window_interface.h"

namespace sorvane {

// AnswerLimit for the selected index of nombre: 50, 100, 200, 500,
// 10000000 ("illimité") for 0..4, and 0 when no entry is selected.
int AnswerLimitForIndex(int index);

// Takes the bytes of the result file (result_file.h) once a run is
// complete; a failure's message is the run's error.
using ResultWriter = std::function<Status(const QByteArray& bytes)>;

class SearchCommand {
 public:
  // All three references must outlive the command. `result_path` is
  // TempFolder() + "select.tmp", written by WriteResultFile() (a regular
  // file or nothing).
  SearchCommand(ArticleLibrary& library, SearchWindow& window, RunControl& run,
                QString result_path);
  // The result's bytes go to `write_result` instead.
  SearchCommand(ArticleLibrary& library, SearchWindow& window, RunControl& run,
                ResultWriter write_result);

  void Run();

 private:
  // Steps from the parsing to the result file; returns early when stopped.
  void Search(const QString& line, const QString& chosen_categories, int answer_limit);
  // The result file; a failure to write it throws.
  void WriteAnswers(const PostingList& answers, const QString& first_term,
                    const QString& second_term, int answer_limit);
  // Pointer, history, caption; then, unless stopped, closes and ends.
  void EndStep();

  ArticleLibrary& library_;
  SearchWindow& window_;
  RunControl& run_;
  ResultWriter write_result_;
  bool in_run_ = false;  // a run (possibly stopped, not yet returned) is on the stack
};

}  // namespace sorvane
