#include "base/version.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace sorvane {
namespace {

// The version is the project's, major.minor.revision in decimal.
TEST(ProgramVersion, IsTheProjectVersion) {
  EXPECT_EQ(ProgramVersion(), QStringLiteral(SORVANE_PROJECT_VERSION));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+\\.[0-9]+\\.[0-9]+$"))
                  .match(ProgramVersion())
                  .hasMatch())
      << ProgramVersion().toStdString();
}

}  // namespace
}  // namespace sorvane
