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

#include <QString>

#include "engine/article_library.h"
#include "engine/run_control.h"
#include "engine/search_window.h"

namespace sorvane {

class SearchCommand {
 public:
  // All four must outlive the command. `result_path` is TempFolder() +
  // "select.tmp".
  SearchCommand(ArticleLibrary& library, SearchWindow& window, RunControl& run,
                QString result_path);

  void Run();

 private:
  ArticleLibrary& library_;
  SearchWindow& window_;
  RunControl& run_;
  QString result_path_;
  bool in_run_ = false;  // a run (possibly stopped, not yet returned) is on the stack
};

}  // namespace sorvane
