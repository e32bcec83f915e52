// sorvane-build-library: writes an SQLite article library.
//   sorvane-build-library --output FILE --articles DIR
//   sorvane-build-library --output FILE --synthetic N [--seed S]
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "base/command_line.h"
#include "database/article_database.h"
#include "tools/library_builder/article_folder.h"
#include "tools/library_builder/library_builder.h"
#include "tools/library_builder/synthetic_library.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: sorvane-build-library --output FILE (--articles DIR | --synthetic N "
               "[--seed S])\n");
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
  long long synthetic = -1;
  unsigned long long seed = 1;
  // File names keep their bytes, whatever their encoding.
  const QStringList args = sorvane::CommandLineArguments(argc, argv);
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& option = args[i];
    if (i + 1 >= args.size()) return Usage();
    const QString value = args[++i];
    bool ok = true;
    if (option == u"--output") {
      output = value;
    } else if (option == u"--articles") {
      articles = value;
    } else if (option == u"--synthetic") {
      synthetic = value.toLongLong(&ok);
      ok = ok && synthetic >= 0 && synthetic <= 11 * 999999LL;
    } else if (option == u"--seed") {
      seed = value.toULongLong(&ok);
      ok = ok && seed <= 0xFFFFFFFFull;
    } else {
      return Usage();
    }
    if (!ok) return Usage();
  }
  if (output.isEmpty() || articles.isEmpty() == (synthetic < 0)) return Usage();

  sorvane::LibraryRows rows;
  if (!articles.isEmpty()) {
    auto read = sorvane::ReadArticleFolder(articles);
    if (!read.ok()) return Fail(read.status().message());
    rows = sorvane::BuildLibraryRows(read.value());
  } else {
    rows = sorvane::SyntheticLibraryRows(int(synthetic), unsigned(seed));
  }
  const sorvane::Status written = sorvane::WriteSqliteLibrary(output, rows);
  if (!written.ok()) return Fail(written.message());
  return 0;
}
