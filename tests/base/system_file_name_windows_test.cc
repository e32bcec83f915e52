// File names on Windows: the ANSI code page of the command line, and
// absolute names completed as the system completes them.
#include <gtest/gtest.h>
#include <windows.h>

#include <QDir>

#include "base/system_file_name.h"

namespace sorvane {
namespace {

TEST(SystemFileNameTest, TheAnsiCodePageBothWays) {
  if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP();
  EXPECT_EQ(FileNameFromSystem("C:\\Donn\xe9"
                               "es\\lat\xe9.dat"),
            u"C:\\Données\\laté.dat"_qs);
  EXPECT_EQ(SystemFileName(u"C:\\Données\\laté.dat"_qs),
            "C:\\Donn\xe9"
            "es\\lat\xe9.dat");
}

TEST(AbsoluteFileNameTest, AsTheSystemCompletesAName) {
  const QString current = QDir::currentPath();  // "Z:/work/..." under wine
  const QString drive = current.left(2);
  const struct {
    QString name;
    QString absolute;
  } cases[] = {
      {u"C:\\data\\.\\x\\..\\t.dat"_qs, u"C:/data/t.dat"_qs},
      {u"C:/data/x/../t.dat"_qs, u"C:/data/t.dat"_qs},
      {u"c:\\Data\\T.DAT"_qs, u"c:/Data/T.DAT"_qs},  // the letters kept as given
      {u"C:\\"_qs, u"C:/"_qs},
      {u"t.dat"_qs, current + u"/t.dat"_qs},
      {u"x\\..\\t.dat"_qs, current + u"/t.dat"_qs},
      {u"\\t.dat"_qs, drive + u"/t.dat"_qs},  // the root of the current drive
      {u"\\\\server\\share\\x\\..\\t.dat"_qs, u"//server/share/t.dat"_qs},
      {u"C:\\Données\\laté.dat"_qs, u"C:/Données/laté.dat"_qs},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AbsoluteFileName(c.name), c.absolute) << c.name.toStdString();
}

}  // namespace
}  // namespace sorvane
