// The project's reader of master.ini against the Windows profile function
// itself, on files that the host or a person may have left: both must give
// the same value for every name asked.
#include <gtest/gtest.h>
#include <windows.h>

#include <QFile>
#include <QTemporaryDir>

#include "base/host_ini.h"

// Values shown as text when they differ.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace sorvane {
namespace {

// GetPrivateProfileStringA as the host calls it, the empty value read as
// `default_value`.
QString ProfileString(const QString& path, const QString& section, const QString& key,
                      const QString& default_value) {
  // The function writes at most 999 characters and a terminating NUL into these 1000 bytes, so a
  // value of 999 characters comes back whole and one of 1000 or 1200 is cut to 999. Another size
  // here would move the limit the readers are compared with.
  char buffer[1000];
  // The default given to the function is empty, so a missing key and a key with nothing after its
  // equals sign both come back empty. Passing `default_value` here instead would leave the second
  // one empty. The names go through the system code page, as the A form of the function takes
  // bytes.
  const DWORD length =
      GetPrivateProfileStringA(section.toLocal8Bit().constData(), key.toLocal8Bit().constData(), "",
                               buffer, sizeof(buffer), path.toLocal8Bit().constData());
  // The length returned does not count the terminating NUL.
  const QString value = QString::fromLocal8Bit(buffer, qsizetype(length));
  return value.isEmpty() ? default_value : value;
}

// EXPECT and not ASSERT, since a fatal assertion of GoogleTest can only stand in a function that
// returns void. The file closes on return, before any reader opens it.
QString WriteIni(const QTemporaryDir& dir, const QByteArray& bytes) {
  const QString path = dir.filePath("master.ini");
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
  return path;
}

// Source of the values around the limit of 999: kFiles takes its first 998, 999 and 1000
// characters, and all 1200.
const QByteArray kLong(1200, 'x');

// No row states a result: the Windows function gives it when the test runs, so a new row needs
// only a name and contents. The value of 998 characters in quotes takes 1000 with them, which
// shows whether the quotes go before or after the cut. The literal split after \x81 keeps the "b"
// that follows out of the escape, as b is a hexadecimal digit too.
const struct {
  const char* name;
  QByteArray contents;
} kFiles[] = {
    {"plain, CR LF", "[TOOLS]\r\nCOMMANDE1=calc.exe\r\nCOMMANDE2=agenda.exe\r\n"},
    {"plain, LF", "[TOOLS]\nCOMMANDE1=calc.exe\nCOMMANDE2=agenda.exe\n"},
    {"no line end at the end", "[TOOLS]\nCOMMANDE1=calc.exe"},
    {"names in other cases", "[tools]\ncommande1=calc.exe\nCommande2=agenda.exe\n"},
    {"blanks around names and values",
     "  [TOOLS]  \n  COMMANDE1 \t=  calc.exe \t\n\tCOMMANDE2\t=\tagenda.exe\n"},
    {"blanks inside the brackets", "[ TOOLS ]\nCOMMANDE1=calc.exe\n"},
    {"blank lines and lines of nothing", "\n\n[TOOLS]\n\n   \nCOMMANDE1=calc.exe\n\n"},
    {"double quotes", "[TOOLS]\nCOMMANDE1=\"calc.exe\"\nCOMMANDE2=\" a b \"\n"},
    {"single quotes", "[TOOLS]\nCOMMANDE1='calc.exe'\nCOMMANDE2=''\n"},
    {"two pairs of quotes", "[TOOLS]\nCOMMANDE1=\"\"a b\"\"\n"},
    {"unmatched quotes", "[TOOLS]\nCOMMANDE1=\"calc.exe\nCOMMANDE2=calc.exe\"\n"},
    {"mixed quotes", "[TOOLS]\nCOMMANDE1=\"calc.exe'\nCOMMANDE2='a\"\n"},
    {"empty quotes", "[TOOLS]\nCOMMANDE1=\"\"\n"},
    {"one quote alone", "[TOOLS]\nCOMMANDE1=\"\nCOMMANDE2='\n"},
    {"quotes inside", "[TOOLS]\nCOMMANDE1=a \"b\" c\n"},
    {"empty value", "[TOOLS]\nCOMMANDE1=\nCOMMANDE2=   \n"},
    {"equals signs in the value", "[TOOLS]\nCOMMANDE1=a=b\nCOMMANDE2==c\n"},
    {"backslashes, commas, percent signs", "[TOOLS]\nCOMMANDE1=outils\\a,b%c%\n"},
    {"a key twice", "[TOOLS]\nCOMMANDE1=first\nCOMMANDE1=second\n"},
    {"a key twice in other cases", "[TOOLS]\ncommande1=first\nCOMMANDE1=second\n"},
    {"a section twice", "[TOOLS]\nCOMMANDE1=first\n[OTHER]\nX=1\n[TOOLS]\nCOMMANDE2=second\n"},
    {"a section twice, the key in the second",
     "[TOOLS]\nCOMMANDE2=a\n[OTHER]\nX=1\n[TOOLS]\nCOMMANDE1=second\n"},
    {"the key in another section", "[OTHER]\nCOMMANDE1=a\n[TOOLS]\nCOMMANDE2=b\n"},
    {"a key before any section", "COMMANDE1=a\n[TOOLS]\nCOMMANDE2=b\n"},
    {"no such section", "[BASE]\nCOMMANDE1=a\n"},
    {"empty file", ""},
    {"a prefix of the key", "[TOOLS]\nCOMMANDE10=a\nCOMMANDE=b\n"},
    {"a key with a blank inside", "[TOOLS]\nCOMMANDE 1=a\n"},
    {"a key without equals sign", "[TOOLS]\nCOMMANDE1\nCOMMANDE2=b\n"},
    {"an empty key", "[TOOLS]\n=a\nCOMMANDE1=b\n"},
    {"comment lines", "[TOOLS]\n;COMMANDE1=a\n; COMMANDE2=b\nCOMMANDE2=c\n"},
    {"a comment after the value", "[TOOLS]\nCOMMANDE1=calc.exe ; the calculator\n"},
    {"a comment after the section", "[TOOLS] ; the tools\nCOMMANDE1=calc.exe\n"},
    {"a section without its bracket", "[TOOLS\nCOMMANDE1=calc.exe\n"},
    {"text after the bracket", "[TOOLS]x\nCOMMANDE1=calc.exe\n"},
    {"Windows-1252 letters",
     "[TOOLS]\nCOMMANDE1=r\xe9sum\xe9 \x80 \x9c\nCOMMANDE2=\xe0\xe7\xf9\xff\n"},
    {"Windows-1252 undefined bytes",
     "[TOOLS]\nCOMMANDE1=a\x81"
     "b\x8d\x8f\x90\x9d\n"},
    {"Windows-1252 in names", "[OUTILS \xc9T\xc9]\nCL\xc9=a\n[TOOLS]\nCOMMANDE1=\xe9\n"},
    {"a value of 998 characters", "[TOOLS]\nCOMMANDE1=" + kLong.left(998) + "\n"},
    {"a value of 999 characters", "[TOOLS]\nCOMMANDE1=" + kLong.left(999) + "\n"},
    {"a value of 1000 characters", "[TOOLS]\nCOMMANDE1=" + kLong.left(1000) + "\n"},
    {"a value of 1200 characters", "[TOOLS]\nCOMMANDE1=" + kLong + "\nCOMMANDE2=b\n"},
    {"a long value in quotes", "[TOOLS]\nCOMMANDE1=\"" + kLong.left(998) + "\"\n"},
    {"CR alone", "[TOOLS]\rCOMMANDE1=calc.exe\rCOMMANDE2=b\r"},
    {"CR LF and LF mixed", "[TOOLS]\r\nCOMMANDE1=calc.exe\nCOMMANDE2=b\r\n"},
    {"blanks before the line end", "[TOOLS] \r\nCOMMANDE1=calc.exe \r\n"},
    {"a tab inside the value", "[TOOLS]\nCOMMANDE1=a\tb\n"},
};

// All six pairs are asked of every file, so most files are also asked for names they lack. The
// last pair is in Latin-1 bytes, which match Windows-1252 for É (0xC9); a name with a byte from
// 0x80 to 0x9F would not match.
const struct {
  const char* section;
  const char* key;
} kNames[] = {
    {"TOOLS", "COMMANDE1"}, {"TOOLS", "COMMANDE2"}, {"tools", "commande1"},
    {"OTHER", "X"},         {"BASE", "COMMANDE1"},  {"OUTILS \xc9T\xc9", "CL\xc9"},
};

TEST(HostIniFile, ReadsAsTheProfileFunctionOfWindows) {
  // ProfileString converts names and values through this code page. Under another one, the
  // expected values for bytes such as 0xE9 could differ for a reason unrelated to the readers, so
  // the test stops here.
  ASSERT_EQ(GetACP(), 1252u) << "the files are Windows-1252";
  for (const auto& file : kFiles) {
    QTemporaryDir dir;
    // A new folder for each file, so no file is written over the one before.
    const QString path = WriteIni(dir, file.contents);
    for (const auto& name : kNames) {
      const QString section = QString::fromLatin1(name.section);
      const QString key = QString::fromLatin1(name.key);
      // "none" is found in no file, so it marks a name that is missing or has an empty value.
      const QString expected = ProfileString(path, section, key, "none");
      EXPECT_EQ(HostIniFile(path).Read(section, key, "none"), expected)
          << file.name << ": " << name.section << "/" << name.key;
      // The second reader is held to the same value, on the same path and names.
      EXPECT_EQ(SystemHostIni(path).Read(section, key, "none"), expected)
          << file.name << ": " << name.section << "/" << name.key;
    }
  }
}

// The path is in an existing folder, but nothing is written there. The Windows function is asked
// first, which shows that the default is its answer too and not just a choice of the two readers.
TEST(HostIniFile, AMissingFileGivesTheDefault) {
  QTemporaryDir dir;
  const QString path = dir.filePath("master.ini");
  EXPECT_EQ(ProfileString(path, "TOOLS", "COMMANDE1", "none"), "none");
  EXPECT_EQ(HostIniFile(path).Read("TOOLS", "COMMANDE1", "none"), "none");
  EXPECT_EQ(SystemHostIni(path).Read("TOOLS", "COMMANDE1", "none"), "none");
}

}  // namespace
}  // namespace sorvane
