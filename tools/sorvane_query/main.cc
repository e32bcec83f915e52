// sorvane-query: runs one search of an article library to its end, without a
// window, and writes the bytes the result file would hold.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "database/article_database.h"
#include "engine/headless_search_window.h"
#include "engine/result_file.h"
#include "engine/run_control.h"
#include "engine/run_time_error.h"
#include "engine/search_command.h"
#include "tools/sorvane_query/query_options.h"

namespace sorvane {
namespace {

enum ExitStatus { kDone = 0, kLibraryFailed = 1, kBadArguments = 2, kNothingSearched = 3 };

void PrintLine(std::FILE* stream, const QString& text) {
  std::fputs(text.toUtf8().constData(), stream);
  std::fputc('\n', stream);
}

int Query(const QueryOptions& options) {
  StatusOr<std::unique_ptr<ArticleLibrary>> library = OpenArticleDatabase(options.library);
  if (!library.ok()) {
    PrintLine(stderr, QStringLiteral("sorvane-query: ") + library.status().message());
    return kLibraryFailed;
  }

  // Without --output the result goes to a private folder first, so standard
  // output receives the finished file or nothing.
  QTemporaryDir scratch;
  QString result_path;
  if (options.output) {
    result_path = *options.output;
  } else if (scratch.isValid()) {
    result_path = scratch.filePath(QLatin1String(kResultFileName));
  } else {
    PrintLine(stderr, QStringLiteral("sorvane-query: no temporary folder"));
    return kLibraryFailed;
  }

  HeadlessSearchWindow window;
  window.set_records_every_change(false);
  window.set_criteria(options.criteria);
  window.set_pressed_categories(options.categories);
  window.set_answer_limit_index(options.answer_limit_index);
  window.set_plurals_ticked(options.plurals);
  RunControl run;
  SearchCommand command(*library.value(), window, run, result_path);
  try {
    command.Run();
  } catch (const RunTimeError& error) {
    PrintLine(stderr, QStringLiteral("sorvane-query: ") + error.message());
    return kLibraryFailed;
  }
  if (!window.ended()) return kNothingSearched;
  if (options.output) return kDone;

  QFile result(result_path);
  if (!result.open(QIODevice::ReadOnly)) {
    PrintLine(stderr, QStringLiteral("sorvane-query: ") + result.errorString());
    return kLibraryFailed;
  }
  const QByteArray bytes = result.readAll();
  if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) ||
      std::fflush(stdout) != 0) {
    return kLibraryFailed;
  }
  return kDone;
}

}  // namespace
}  // namespace sorvane

int main(int argc, char** argv) {
  using namespace sorvane;
  // Arguments are UTF-8, whatever the locale says.
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromUtf8(argv[i]);
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("sorvane"));

  QString error;
  const std::optional<QueryOptions> options = ParseQueryOptions(arguments, error);
  if (!options) {
    PrintLine(stderr, QStringLiteral("sorvane-query: ") + error);
    std::fputs(QueryUsage().toUtf8().constData(), stderr);
    return kBadArguments;
  }
  if (options->help) {
    std::fputs(QueryUsage().toUtf8().constData(), stdout);
    return kDone;
  }
  return Query(*options);
}
