// The figures of the criteria lines the README shows, on the sample library
// as built, through the built sorvane-query: all eleven categories, plurals
// handled, no answer limit.
#include <gtest/gtest.h>

#include <QTemporaryDir>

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

}  // namespace
}  // namespace sorvane
