// TempFolder on Windows: what GetTempPathA reports for the folder that TMP
// names, around the 145 characters of the host's buffer.
#include <gtest/gtest.h>
#include <windows.h>

#include <QDir>
#include <QTemporaryDir>

#include "base/temp_folder.h"

namespace sorvane {
namespace {

// Sets TMP (the first place GetTempPath looks) for the test's lifetime.
class TempFolderTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetEnvironmentVariableW(L"TMP", saved_.isNull() ? nullptr : Wide(saved_));
  }
  static const wchar_t* Wide(const QString& text) {
    return reinterpret_cast<const wchar_t*>(text.utf16());
  }
  void SetTmp(const QString& folder) { ASSERT_TRUE(SetEnvironmentVariableW(L"TMP", Wide(folder))); }
  // A folder below dir_ whose path, with the "\" that ends it, is `length`
  // characters long.
  QString FolderOfLength(int length) {
    const QString base = QDir::toNativeSeparators(dir_.path()) + u'\\';
    const QString folder = base + QString(length - base.size() - 1, u'd');
    EXPECT_TRUE(QDir().mkpath(folder));
    return folder;
  }

  QString saved_ = qEnvironmentVariableIsSet("TMP") ? qEnvironmentVariable("TMP") : QString();
  QTemporaryDir dir_;
};

TEST_F(TempFolderTest, EndsInOneBackslash) {
  const QString folder = QDir::toNativeSeparators(dir_.path());
  SetTmp(folder);
  EXPECT_EQ(TempFolder(), folder + u'\\');
  SetTmp(folder + u'\\');
  EXPECT_EQ(TempFolder(), folder + u'\\');
  EXPECT_EQ(TempFolderAmong({.tmpdir = "C:\\elsewhere"}), folder + u'\\');
}

// The buffer holds 144 characters and the zero; a longer path is asked for
// again and kept whole.
TEST_F(TempFolderTest, KeepsAPathLongerThanTheBuffer) {
  for (const int length : {100, 143, 144, 145, 146, 200, 250}) {
    SCOPED_TRACE(length);
    const QString folder = FolderOfLength(length);
    SetTmp(folder);
    EXPECT_EQ(TempFolder(), folder + u'\\');
    EXPECT_EQ(TempFolder().size(), length);
  }
}

// The ANSI code page (Windows-1252 on a French system) decoded.
TEST_F(TempFolderTest, LettersOfTheAnsiCodePage) {
  if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP();
  const QString folder = QDir::toNativeSeparators(dir_.path()) + QStringLiteral("\\Données été");
  ASSERT_TRUE(QDir().mkpath(folder));
  SetTmp(folder);
  EXPECT_EQ(TempFolder(), folder + u'\\');
}

}  // namespace
}  // namespace sorvane
