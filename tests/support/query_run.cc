/*
 * Runs the program as a child process in an altered copy of the test's environment, waits for its
 * end and collects its exit code and both output streams.
 */
#include "tests/support/query_run.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

namespace sorvane::testing {

QueryOutcome RunSorvaneQuery(const QStringList& arguments, const QString& folder,
                             const QProcessEnvironment& changes) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_CACHE_HOME", QDir(folder).filePath("cache"));
  environment.insert("TMPDIR", folder);
  environment.insert(changes);
  process.setProcessEnvironment(environment);
  process.start(SORVANE_BIN_DIR "/sorvane-query", arguments);
  // A run longer than 60 seconds marks the test failed but does not stop it: the outcome is still
  // returned.
  EXPECT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

}  // namespace sorvane::testing
