// The dictionary reading of the explanation line and a search started at
// once. Off any display server: the search ends the program, which the test
// sees in a forked copy of itself, and a copy cannot share the parent's
// connection to a display server.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "tests/window/window_fixture.h"

namespace sorvane::testing {
namespace {

using ExplanationReading = WindowTest;

// The dictionary is read for the suggestions between the window's events,
// but never during the yields of a search, whose walk holds the dictionary's
// cursor: a search started at once walks every word of its beginning.
TEST_F(ExplanationReading, ASearchStartedAtOnceIsNotDisturbedByTheReading) {
  POSIX_ONLY_TEST("fork");
  // The fixture's own window shares the library: its reading would move the
  // cursor that the fresh window's search walks. The program has one window.
  window_.SetPreviewState(0);
  RunControl run;
  FrmSorvane fresh(*library_, settings_, run, end_, ResultPath());
  fresh.SetErrorReport(&errors_);
  fresh.SetPluralsState(0);
  fresh.show();
  QComboBox* criteria = fresh.findChild<QComboBox*>("Combo1");
  criteria->lineEdit()->setText("ch*");
  end_.at_end = [&] { EXPECT_TRUE(errors_.messages.empty()); };
  EXPECT_EQ(EndStatusOf([&] { QTest::keyClick(criteria, Qt::Key_Return); }), 0);
  QFile result(ResultPath());
  ASSERT_TRUE(result.open(QIODevice::ReadOnly));
  const QByteArray answers = result.readAll();
  for (const char* answer : {"CO000001", "CO000002", "CO000005", "JP000006", "JP000007"}) {
    EXPECT_TRUE(answers.contains(answer)) << answer;
  }
}

}  // namespace
}  // namespace sorvane::testing
