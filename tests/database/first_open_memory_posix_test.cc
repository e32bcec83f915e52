// The memory of the first open of a library, the build of its store, grows
// with its largest contenu by about twice that contenu, not by nine.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "database/article_database.h"

namespace sorvane {
namespace {

// Pages resident now, in bytes.
long long ResidentBytes() {
  long long pages = 0, resident = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return -1;
  const bool read = std::fscanf(statm, "%lld %lld", &pages, &resident) == 2;
  std::fclose(statm);
  return read ? resident * ::sysconf(_SC_PAGESIZE) : -1;
}

// One article of 32 MB of RTF among small ones; the open runs in a child
// process, whose highest resident memory, less what it held before, is the
// open's.
TEST(FirstOpenMemory, StaysWithinAFewTimesTheLargestContenu) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's own memory hides the build's";
#endif
  constexpr qsizetype kContenu = qsizetype(32) << 20;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString library = dir.filePath("talvena.dat");
  {
    LibraryRows rows;
    QString contenu = QStringLiteral("{\\rtf1\\ansi ");
    contenu.reserve(kContenu + 100);
    unsigned seed = 1;
    while (contenu.size() < kContenu) {
      seed = seed * 1103515245u + 12345u;
      contenu += QStringLiteral("mot%1 ").arg(seed >> 18);
    }
    contenu += u'}';
    rows.donnees->push_back({"CO", "000001", std::move(contenu)});
    for (int n = 2; n <= 20; ++n) {
      rows.donnees->push_back({"CO", QString::number(n), "{\\rtf1 petit}"});
    }
    ASSERT_TRUE(WriteSqliteLibrary(library, rows).ok());
  }
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    const long long before = ResidentBytes();
    const bool opened = OpenArticleDatabase(library, {.cache_folder = dir.filePath("cache")}).ok();
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const long long grown = opened ? usage.ru_maxrss * 1024LL - before : -1;
    (void)!::write(report[1], &grown, sizeof(grown));
    ::_exit(0);
  }
  long long grown = -1;
  ASSERT_EQ(::read(report[0], &grown, sizeof(grown)), ssize_t(sizeof(grown)));
  ::waitpid(child, nullptr, 0);
  ::close(report[0]);
  ::close(report[1]);
  ASSERT_GT(grown, 0) << "the library did not open";
  // Some 2.5 times it (80 MB, a constant included), where it took 8.5
  // times (271 MB) while a text's every occurrence was held whole, its
  // contenu and displayed text as characters, and its tokens beside them.
  EXPECT_LT(grown, 4 * kContenu) << grown / (1 << 20) << " MB";
}

}  // namespace
}  // namespace sorvane
