// The figures of the criteria lines the README shows, on the sample library
// as built, through the built sorvane-query: all eleven categories, plurals
// handled, no answer limit.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "tests/support/posix_only.h"
#include "tests/support/query_run.h"

namespace sorvane {
namespace {

TEST(SampleLibraryQueries, AnswerCounts) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const struct {
    const char* line;
    int answers;
  } cases[] = {
      // A word beginning meets the words of either accent, both as a
      // required word and as an exclusion.
      {"retract*", 24},
      {"rétract*", 24},
      {"-rétract*", 132},
      {"-retract*", 132},
      // An exclusion of a word in no article excludes nothing.
      {"-xyzzy", 156},
      {"-xyzzy -garantie", 122},
      {"xyzzy", 0},
      {"garantie vice*", 13},
      {"démarchage domicile", 8},
      {"\"délai de rétractation\"", 7},
      {"delai retractation", 13},
      {"rétract* -crédit", 19},
      {"garant* -commerciale", 28},
      {"tribunal -\"tribunal judiciaire\"", 11},
      {"\"vices cachés\" -\"code civil\"", 8},
      {"tribunal", 31},
      {"tribunaux", 5},
      {"cheval", 3},
      {"travail", 17},
      {"bail", 4},
      {"-garantie", 122},
      {"\"delai de retractation\"", 0},
  };
  for (const auto& c : cases) {
    const QString line = QString::fromUtf8(c.line);
    const testing::QueryOutcome outcome = testing::RunSorvaneQuery(
        {"--limit", QString("illimité"), "--", SORVANE_SAMPLE_DIR "/talvena.dat", line},
        dir.path());
    ASSERT_EQ(outcome.status, 0) << outcome.err.constData();
    // The result file: the first two search words, then one line per answer.
    const QList<QByteArray> lines = outcome.out.split('\n');
    ASSERT_GE(lines.size(), 3) << c.line;
    EXPECT_EQ(lines.size() - 3, c.answers) << c.line;
  }
}

// What the README says of the sample library is what it is: its number of
// articles and the size of its working store, in megabytes to one decimal.
TEST(SampleLibraryQueries, TheReadmesFiguresAreTheLibrarys) {
  POSIX_ONLY_TEST("the store in the cache folder of XDG_CACHE_HOME, as the README shows it");
  QFile readme(SORVANE_SOURCE_DIR "/README.md");
  ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(readme.readAll()).simplified();

  const int articles =
      QDir(SORVANE_SOURCE_DIR "/sample/articles").entryList({"*.txt"}, QDir::Files).size();
  EXPECT_NE(text.indexOf(QStringLiteral("sample library of %1 short articles").arg(articles)), -1)
      << "the README does not say the sample library has " << articles << " articles";

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_EQ(testing::RunSorvaneQuery({"--", SORVANE_SAMPLE_DIR "/talvena.dat", "xyzzy"}, dir.path())
                .status,
            0);
  QDirIterator stores(dir.filePath("cache"), {"library-*.store"}, QDir::Files,
                      QDirIterator::Subdirectories);
  ASSERT_TRUE(stores.hasNext());
  const qint64 bytes = QFileInfo(stores.next()).size();
  const QString megabytes = QString::number(double(bytes) / 1e6, 'f', 1);
  static const QRegularExpression kStated(
      QStringLiteral("the working store of the sample library, ([0-9.]+) MB"));
  const QRegularExpressionMatch stated = kStated.match(text);
  ASSERT_TRUE(stated.hasMatch());
  EXPECT_EQ(stated.captured(1).toStdString(), megabytes.toStdString())
      << "the store is " << bytes << " bytes";
}

}  // namespace
}  // namespace sorvane
