// What the benchmarks of typed lines and of the window share: the synthetic
// library held in memory with the words a user could type, a main that runs
// benchmarks under a widget application, and an end of the program for the
// window that leaves the process.
#pragma once

#include <QStringList>
#include <cstdlib>
#include <memory>

#include "base/program_end.h"
#include "database/article_database.h"

namespace sorvane {

struct TypingLibrary {
  std::unique_ptr<ArticleLibrary> library;
  QStringList words;  // lower case, each in at least one article
  // Two to four words in a row, as displayed, from the texts of some
  // articles: what a user would type between quotes.
  QStringList phrases;
};

// The synthetic library of `articles` articles (the builder's fixed seed),
// built once per process, its dictionary on the primary key.
const TypingLibrary& SyntheticTypingLibrary(int articles);

// Runs the benchmarks named on the command line inside a QApplication
// (offscreen unless QT_QPA_PLATFORM says otherwise).
int RunWidgetBenchmarks(int argc, char** argv);

}  // namespace sorvane
