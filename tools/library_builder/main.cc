// sorvane-build-library: writes an SQLite article library.
//   sorvane-build-library --output FILE --articles DIR
//   sorvane-build-library --output FILE --synthetic N [--seed S]
#include <unistd.h>

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <optional>

#include "base/command_line.h"
#include "database/article_database.h"
#include "tools/library_builder/article_folder.h"
#include "tools/library_builder/library_builder.h"
#include "tools/library_builder/progress_line.h"
#include "tools/library_builder/synthetic_library.h"

namespace {

constexpr char kUsage[] =
    "usage: sorvane-build-library --output FILE (--articles DIR | --synthetic N [--seed S])\n";

constexpr char kHelp[] =
    "\n"
    "Writes the SQLite article library FILE (a talvena.dat):\n"
    "  --articles DIR   from the article files CC######.txt or CC######.rtf of DIR\n"
    "                   (CC a category code, ###### the article's number)\n"
    "  --synthetic N    from N generated articles in the eleven categories, for the\n"
    "                   benchmarks (at most 10999989)\n"
    "  --seed S         the generator's seed, 0 to 4294967295 (default 1): the same N\n"
    "                   and S give the same library\n"
    "  --help           show this text\n"
    "\n"
    "On a terminal, standard error shows how far the build has gone.\n"
    "Exit status: 0 written; 1 the articles or FILE could not be read or written;\n"
    "2 bad arguments.\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

int Fail(const QString& message) {
  std::fprintf(stderr, "sorvane-build-library: %s\n", message.toLocal8Bit().constData());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QString output, articles;
  // -1 means that --synthetic was not given, since 0 is a valid count.
  long long synthetic = -1;
  unsigned long long seed = 1;
  // File names keep their bytes, whatever their encoding.
  const QStringList args = sorvane::CommandLineArguments(argc, argv);
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& option = args[i];
    // Acts as soon as it is reached: options after it are not looked at, while a bad one before it
    // has already ended in Usage(). The flush turns a failed write, for example to a full disk,
    // into status 1.
    if (option == u"--help") {
      std::fputs(kUsage, stdout);
      std::fputs(kHelp, stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // Every option but --help takes a value, so one that ends the command line is refused.
    if (i + 1 >= args.size()) return Usage();
    // The value is taken whatever it looks like: "--output --articles" names the file
    // "--articles". A repeated option keeps its last value.
    const QString value = args[++i];
    bool ok = true;
    if (option == u"--output") {
      output = value;
    } else if (option == u"--articles") {
      articles = value;
    } else if (option == u"--synthetic") {
      synthetic = value.toLongLong(&ok);
      // The bound is 11 * 999999 = 10999989, the figure kHelp gives; it also keeps the later cast
      // to int exact.
      ok = ok && synthetic >= 0 && synthetic <= 11 * 999999LL;
    } else if (option == u"--seed") {
      seed = value.toULongLong(&ok);
      // Within 32 bits, so the later cast to unsigned loses nothing.
      ok = ok && seed <= 0xFFFFFFFFull;
    } else {
      return Usage();
    }
    if (!ok) return Usage();
  }
  // Exactly one source must be given: with neither the comparison is true == true, with both it is
  // false == false, and each ends in Usage(). An empty DIR counts as not given. A --seed beside
  // --articles is accepted and has no effect.
  if (output.isEmpty() || articles.isEmpty() == (synthetic < 0)) return Usage();

  // The progress only where someone watches it: a script reading standard
  // error gets the messages alone.
  std::optional<sorvane::ProgressLine> progress;
  if (::isatty(STDERR_FILENO) == 1) {
    // The display threshold runs from this construction, so time spent reading the articles counts
    // towards it.
    progress.emplace([](const QString& text) {
      std::fputs(text.toLocal8Bit().constData(), stderr);
      std::fflush(stderr);
    });
  }
  // Without a progress line the result is an empty function, which BuildLibraryRows tests before
  // calling. Otherwise it refers to `progress` itself, so it must not be called once
  // progress.reset() has run; `name` is copied because the argument is a temporary.
  const auto stage = [&](const QString& name) -> sorvane::ArticleProgress {
    if (!progress) return {};
    return [&progress, name](qint64 done, qint64 total) { progress->Advance(name, done, total); };
  };

  sorvane::LibraryRows rows;
  if (!articles.isEmpty()) {
    if (progress) progress->Begin(QStringLiteral("reading the articles"));
    auto read = sorvane::ReadArticleFolder(articles);
    if (!read.ok()) {
      progress.reset();  // ends the line before the message
      return Fail(read.status().message());
    }
    rows = sorvane::BuildLibraryRows(read.value(), stage(QStringLiteral("indexing the words")));
  } else {
    const std::vector<sorvane::SourceArticle> generated =
        sorvane::SyntheticArticles(int(synthetic), unsigned(seed), sorvane::FrenchVocabulary(),
                                   stage(QStringLiteral("generating the articles")));
    rows = sorvane::BuildLibraryRows(generated, stage(QStringLiteral("indexing the words")));
  }
  if (progress) progress->Begin(QStringLiteral("writing ") + output);
  // The status is kept and tested only after the reset, so that the progress line is ended on
  // success and failure alike.
  const sorvane::Status written = sorvane::WriteSqliteLibrary(output, rows);
  progress.reset();  // ends the line before any message
  if (!written.ok()) return Fail(written.message());
  return 0;
}
