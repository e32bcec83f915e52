/*
 * Draws words and phrases to type from the rows of a synthetic library, then opens the library
 * from those same rows, and also runs benchmarks inside a widget application. The result is kept
 * per article count, and fixed seeds make the drawing repeatable.
 */
#include "typing_library_support.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <map>
#include <random>

#include "text/rtf_reader.h"
#include "text/term_splitter.h"
#include "tools/library_builder/synthetic_library.h"

namespace sorvane {

const TypingLibrary& SyntheticTypingLibrary(int articles) {
  // Entries of a std::map do not move, so a reference returned earlier stays valid when another
  // size is added.
  static std::map<int, TypingLibrary> built;
  auto found = built.find(articles);
  if (found != built.end()) return found->second;
  const LibraryRows rows = SyntheticLibraryRows(articles, 20261222);
  TypingLibrary result;
  for (const WordRow& row : *rows.dico) {
    if (row.liste.value_or(QString()).size() >= 4 && EligibleWord(row.mot)) {
      result.words << row.mot.toLower();
    }
  }
  // Phrases from the texts of the first few hundred articles, beginning at
  // a word, with their punctuation and apostrophes.
  std::mt19937 random(29);
  for (size_t a = 0; a < rows.donnees->size() && result.phrases.size() < 2000; a += 7) {
    const QStringList words =
        RtfDisplayedText(QStringView((*rows.donnees)[a].contenu)).split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 8) continue;
    for (int p = 0; p < 4; ++p) {
      // The start is at most size - 5, so even a four-word phrase ends inside the list.
      const qsizetype at = qsizetype(random() % (words.size() - 4));
      QString phrase = words.mid(at, 2 + qsizetype(random() % 3)).join(u' ');
      phrase.remove(u'"');
      if (!phrase.contains(u'\n') && phrase.size() >= 3) result.phrases << phrase;
    }
  }
  result.library = OpenLibraryFromRows(rows);
  result.library->dico().SelectIndex(u"primarykey");
  return built.emplace(articles, std::move(result)).first->second;
}

int RunWidgetBenchmarks(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt gets the program name alone, leaving the options to the benchmark library; both variables
  // must outlive the application, which keeps referring to them.
  int qt_argc = 1;
  char* qt_argv[] = {argv[0], nullptr};
  QApplication application(qt_argc, qt_argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace sorvane
