// sorvane-query: runs one search of an article library to its end, without a
// window, and writes the bytes the result file would hold.
#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>

#include "base/build_progress_pace.h"
#include "base/command_line.h"
#include "base/failure_words.h"
#include "base/run_time_error.h"
#include "base/system_file_name.h"
#include "base/temp_folder.h"
#include "base/terminal_text.h"
#include "base/win1252.h"
#include "database/article_database.h"
#include "engine/categories.h"
#include "engine/headless_search_window.h"
#include "engine/result_file.h"
#include "engine/run_control.h"
#include "engine/search_command.h"
#include "explain/criteria_explanation.h"
#include "explain/explanation_text.h"
#include "text/text_normalisation.h"
#include "tools/sorvane_query/query_options.h"

namespace sorvane {
namespace {

enum ExitStatus { kDone = 0, kLibraryFailed = 1, kBadArguments = 2, kNothingSearched = 3 };

// A file name in `text` is written with its own bytes; on a terminal, the
// terminal's encoding.
void PrintLine(std::FILE* stream, const QString& text) { WriteText(stream, text + u'\n'); }

// Every status but 0 is told on standard error, in one line.
int Fail(int status, const QString& reason) {
  PrintLine(stderr, QStringLiteral("sorvane-query: ") + reason);
  return status;
}

QString StandardOutputFailure() {
  return QStringLiteral("la sortie standard n'a pas pu être écrite : %1.")
      .arg(FailureInUserWords(errno));
}

QString EmptyLineReason() {
  return QStringLiteral("la ligne de critères est vide : rien n'est cherché.");
}

// The explanation of the line, as the search window shows it once its
// update is finished: the same slices and work bound, without pauses; the
// dictionary is read for the suggestions first, as the window does while it
// waits for the user.
int Explain(const QueryOptions& options, ArticleLibrary& library) {
  CriteriaExplainer explainer(library, options.budget_ms
                                           ? std::chrono::milliseconds(*options.budget_ms)
                                           : kExplanationWorkLimit);
  explainer.PrepareSuggestions();
  ExplanationRequest request;
  request.line = options.criteria;
  for (int k = 1; k <= kCategoryCount; ++k) {
    if (options.categories.contains(CategoryLetter(k)))
      request.chosen_categories += CategoryLetter(k);
  }
  request.answer_limit_index = options.answer_limit_index;
  request.plurals = options.plurals;
  const CriteriaExplanation explanation = explainer.Explain(request);
  if (explanation.empty_line) return Fail(kNothingSearched, EmptyLineReason());
  for (const QString& line : ExplanationLines(explanation)) PrintLine(stdout, line);
  if (std::ferror(stdout) != 0 || std::fflush(stdout) != 0) {
    return Fail(kLibraryFailed, StandardOutputFailure());
  }
  return kDone;
}

// The progress of a working store's build, on one line of a terminal that
// rewrites itself ("Préparation de la bibliothèque… 42 %"), once the build
// has taken half a second. Nothing when standard error is no terminal: a
// script reading it gets the messages alone.
class TerminalProgress {
 public:
  TerminalProgress() : terminal_(IsTerminal(stderr)) {}
  ~TerminalProgress() {
    if (printed_) std::fputc('\n', stderr);
  }

  void OnRowsRead(qint64 rows_read, qint64 rows_expected) {
    if (!terminal_ || !pace_.Due(rows_read)) return;
    printed_ = true;
    QString line = u'\r' + QString::fromUtf16(kPreparingText);
    if (rows_expected > 0) {
      line += QStringLiteral(" %1 %").arg(std::min(rows_read, rows_expected) * 100 / rows_expected);
    } else {
      line += QStringLiteral(" %1 lignes lues").arg(rows_read);
    }
    WriteText(stderr, line);
    std::fflush(stderr);
  }

 private:
  bool terminal_;
  bool printed_ = false;
  BuildProgressPace pace_{SteadyClock()};
};

// The wait for another start's build of the store, told once on standard
// error, terminal or not, when it lasts longer than a build that shows
// nothing.
class WaitLine {
 public:
  void OnWaiting() {
    if (printed_ || !pace_.DueWhileWaiting()) return;
    printed_ = true;
    PrintLine(stderr, QStringLiteral("sorvane-query: ") + QString::fromUtf16(kWaitingText));
  }

 private:
  bool printed_ = false;
  BuildProgressPace pace_{SteadyClock()};
};

StatusOr<std::unique_ptr<ArticleLibrary>> OpenLibrary(const QString& path) {
  WaitLine wait;
  QString notice;
  // The progress line ends before the notice is printed.
  StatusOr<std::unique_ptr<ArticleLibrary>> library = [&] {
    TerminalProgress progress;
    return OpenArticleDatabase(
        path,
        {.on_rows_read = [&](qint64 read, qint64 expected) { progress.OnRowsRead(read, expected); },
         .on_notice = [&](const QString& text) { notice = text; },
         .on_waiting = [&] { wait.OnWaiting(); }});
  }();
  if (!notice.isEmpty()) PrintLine(stderr, QStringLiteral("sorvane-query: ") + notice);
  return library;
}

// The result file's bytes on standard output. A terminal shows them in its
// own encoding ("rétractation", not "r\xE9tractation"); a pipe or a file
// receives them as they are.
bool WriteResult(const QByteArray& bytes) {
  const QByteArray shown = IsTerminal(stdout) ? TerminalBytes(DecodeWin1252(bytes)) : bytes;
  return std::fwrite(shown.constData(), 1, size_t(shown.size()), stdout) == size_t(shown.size()) &&
         std::fflush(stdout) == 0;
}

int Query(const QueryOptions& options) {
  // Told before the library is opened, which may take a store's build.
  if (TrimSpaces(options.criteria).isEmpty()) return Fail(kNothingSearched, EmptyLineReason());
  if (!options.explain && options.categories.isEmpty()) {
    return Fail(kNothingSearched,
                QStringLiteral("aucune catégorie n'est choisie (--categories vide) : rien "
                               "n'est cherché."));
  }
  SweepTempFolder(ExistingTempFolder());
  StatusOr<std::unique_ptr<ArticleLibrary>> library = OpenLibrary(options.library);
  if (!library.ok()) return Fail(kLibraryFailed, library.status().message());
  if (options.explain) {
    try {
      return Explain(options, *library.value());
    } catch (const RunTimeError& error) {
      return Fail(kLibraryFailed, error.message());
    }
  }

  HeadlessSearchWindow window;
  window.set_records_every_change(false);
  window.set_criteria(options.criteria);
  window.set_pressed_categories(options.categories);
  window.set_answer_limit_index(options.answer_limit_index);
  window.set_plurals_ticked(options.plurals);
  RunControl run;
  // Without --output the bytes are kept until the run is over, so standard
  // output receives the finished file or nothing, and no file is made for
  // them. A FIFO or a device the user named is written into (a pipe to a
  // reader, /dev/null), unless another user's.
  std::optional<QByteArray> kept;
  SearchCommand command(*library.value(), window, run, [&](const QByteArray& bytes) {
    if (!options.output) {
      kept = bytes;
      return Status::Ok();
    }
    return WriteResultFile(*options.output, bytes, SpecialFiles::kWrittenInto);
  });
  try {
    command.Run();
  } catch (const RunTimeError& error) {
    return Fail(kLibraryFailed, error.message());
  }
  // The line and the categories were checked above, and a failure to
  // write the result throws: a run that did not end found nothing to search.
  if (!window.ended()) {
    return Fail(kNothingSearched, QStringLiteral("la recherche n'a rien cherché."));
  }
  if (!kept) return kDone;
  if (!WriteResult(*kept)) return Fail(kLibraryFailed, StandardOutputFailure());
  return kDone;
}

}  // namespace
}  // namespace sorvane

int main(int argc, char** argv) {
  using namespace sorvane;
  // File names keep their bytes, whatever their encoding (a Latin-1
  // "laté.dat" stays that file); the criteria line must be UTF-8 text.
  const QStringList arguments = CommandLineArguments(argc, argv);
  // The result goes to standard output as select.tmp's own bytes.
  KeepStandardOutputBytes();
  // No QCoreApplication: a run uses no event loop, no timer and no plugin,
  // and making one (its event dispatcher, the C locale's files) took a
  // tenth of the run of a line without answers. Qt's file names are UTF-8
  // whatever the locale.
  QCoreApplication::setApplicationName(QStringLiteral("sorvane"));

  QString error;
  std::optional<QueryOptions> options = ParseQueryOptions(arguments, error);
  if (!options) {
    Fail(kBadArguments, error + u'.');
    WriteText(stderr, ShortQueryUsage());
    return kBadArguments;
  }
  if (options->help) {
    WriteText(stdout, QueryUsage());
    return std::fflush(stdout) == 0 ? kDone : Fail(kLibraryFailed, StandardOutputFailure());
  }
  if (options->criteria_file) {
    const QString& file = *options->criteria_file;
    const bool standard_input = file == u"-";
    const StatusOr<QByteArray> bytes = ReadNamedInput(file);
    if (!bytes.ok()) {
      const QString reason = bytes.status().message();
      return Fail(kBadArguments,
                  standard_input
                      ? QStringLiteral("l'entrée standard n'a pas pu être lue : %1.").arg(reason)
                      : QStringLiteral("le fichier de critères %1 n'a pas pu être lu : %2.")
                            .arg(QDir::toNativeSeparators(file), reason));
    }
    const std::optional<QString> line = CriteriaFileLine(bytes.value(), error);
    if (!line) {
      return Fail(kBadArguments, QStringLiteral("%1 %2.").arg(
                                     standard_input ? QStringLiteral("l'entrée standard")
                                                    : QStringLiteral("le fichier de critères ") +
                                                          QDir::toNativeSeparators(file),
                                     error));
    }
    options->criteria = *line;
  }
  const std::optional<QString> criteria = CriteriaText(options->criteria, error);
  if (!criteria) return Fail(kBadArguments, error + u'.');
  options->criteria = *criteria;
  return Query(*options);
}
