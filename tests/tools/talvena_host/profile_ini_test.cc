#include "tools/talvena_host/profile_ini.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace sorvane {
namespace {

TEST(ProfileIni, ReadsLikeTheProfileFunctions) {
  const ProfileIni ini = ProfileIni::FromBytes(
      "; master.ini\r\n"
      "COMMANDE1=orphan\r\n"  // before any section: belongs to none
      "[Tools]\r\n"
      "  Commande1 = calcul.exe  \r\n"
      "COMMANDE2=\"notes.exe\"\r\n"
      "COMMANDE2=second\r\n"
      "CHEMIN1=outils\\\r\n"
      "INFO-BULLE1=Calcul des int\xe9r\xeats\r\n"
      "PARAM1=a=b\r\n"
      "EMPTY=\r\n"
      "[OTHER]\n"
      "COMMANDE3=elsewhere\n");
  struct Case {
    const char* section;
    const char* key;
    QString expected;
  } cases[] = {
      {"TOOLS", "COMMANDE1", "calcul.exe"},  // case of names, blanks
      {"tools", "commande1", "calcul.exe"},
      {"TOOLS", "COMMANDE2", "notes.exe"},   // quotes removed, first one wins
      {"TOOLS", "CHEMIN1", "outils\\"},      // backslash kept as it stands
      {"TOOLS", "INFO-BULLE1", u"Calcul des intérêts"_qs},
      {"TOOLS", "PARAM1", "a=b"},            // cut at the first '='
      {"TOOLS", "EMPTY", "default"},         // empty value gives the default
      {"TOOLS", "COMMANDE3", "default"},     // other section
      {"OTHER", "COMMANDE3", "elsewhere"},   // LF line ends
      {"NONE", "COMMANDE1", "default"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(ini.Read(c.section, c.key, "default"), c.expected);
  }
}

TEST(ProfileIni, MissingFileReadsAsDefaults) {
  QTemporaryDir dir;
  const ProfileIni ini = ProfileIni::Load(dir.filePath("master.ini"));
  EXPECT_EQ(ini.Read("TOOLS", "COMMANDE1", "x"), "x");
}

}  // namespace
}  // namespace sorvane
