/*
 * Writes small master.ini files to disk and checks what HostIniFile reads back from them. Each row
 * of the table holds the whole contents of a file and the value expected, written out by hand.
 * Since section, key and default are the same for every row, only the contents decide the result.
 * WriteIni puts the bytes in a fresh temporary folder, then a new HostIniFile reads them from the
 * path. The last test asks for a file that was never written.
 */
#include "base/host_ini.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace sorvane {
namespace {

// The bytes are on disk once this returns, because the QFile closes as it goes out of scope.
QString WriteIni(const QTemporaryDir& dir, const QByteArray& bytes) {
  const QString path = dir.filePath("master.ini");
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  return path;
}

TEST(HostIniFile, ReadsAsTheProfileFunctions) {
  // No row holds the text "none" in its file, so that result can only be the default.
  struct Case {
    const char* name;
    QByteArray contents;
    QString expected;  // of Read("TOOLS", "COMMANDE1", "none")
  };
  // Longer than the 999 characters kept of a value: the last row puts all 1200 in the file and
  // expects the first 999.
  const QString long_value(1200, u'x');
  const Case cases[] = {
      {"plain", "[TOOLS]\r\nCOMMANDE1=calc.exe\r\n", "calc.exe"},
      {"names without regard to case", "[tools]\nCommande1=calc.exe\n", "calc.exe"},
      {"blanks trimmed", "  [ TOOLS ]  \n  COMMANDE1 \t=  calc.exe \t\n", "calc.exe"},
      {"after the first equals sign", "[TOOLS]\nCOMMANDE1=a=b\n", "a=b"},
      {"one pair of double quotes removed", "[TOOLS]\nCOMMANDE1=\"\"a b\"\"\n", "\"a b\""},
      {"single quotes removed", "[TOOLS]\nCOMMANDE1='a'\n", "a"},
      {"unmatched quote kept", "[TOOLS]\nCOMMANDE1=\"a\n", "\"a"},
      {"backslash, comma, percent kept", "[TOOLS]\nCOMMANDE1=outils\\a,b%c\n", "outils\\a,b%c"},
      {"Windows-1252 bytes", "[TOOLS]\nCOMMANDE1=r\xe9sum\xe9\n", QString::fromUtf8("résumé")},
      {"first match wins", "[TOOLS]\nCOMMANDE1=a\nCOMMANDE1=b\n", "a"},
      {"key of another section", "[OTHER]\nCOMMANDE1=a\n[TOOLS]\nCOMMANDE2=b\n", "none"},
      {"key prefix is not the key", "[TOOLS]\nCOMMANDE10=a\n", "none"},
      {"empty value gives the default", "[TOOLS]\nCOMMANDE1=\n", "none"},
      {"empty quotes give the default", "[TOOLS]\nCOMMANDE1=\"\"\n", "none"},
      {"no such section", "[BASE]\nX=1\n", "none"},
      // As the profile function of Windows reads them (host_ini_windows_test.cc).
      {"a later section of the name passed over", "[TOOLS]\nX=1\n[B]\n[tools]\nCOMMANDE1=a\n",
       "none"},
      {"a bracket line without its end names no section", "[TOOLS\nCOMMANDE1=a\n", "none"},
      {"lines ended by CR alone", "[TOOLS]\rCOMMANDE2=b\rCOMMANDE1=a\r", "a"},
      {"cut to 999 characters", "[TOOLS]\nCOMMANDE1=" + long_value.toLatin1(),
       long_value.left(999)},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    EXPECT_EQ(HostIniFile(WriteIni(dir, c.contents)).Read("TOOLS", "COMMANDE1", "none"), c.expected)
        << c.name;
  }
}

TEST(HostIniFile, MissingFileGivesTheDefault) {
  QTemporaryDir dir;
  EXPECT_EQ(HostIniFile(dir.filePath("master.ini")).Read("TOOLS", "COMMANDE1", "none"), "none");
  EXPECT_EQ(HostIniFile(dir.filePath("master.ini")).Read("TOOLS", "COMMANDE1"), "");
}

}  // namespace
}  // namespace sorvane
