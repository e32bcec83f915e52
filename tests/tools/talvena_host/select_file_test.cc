/*
 * Checks how the host reads the answer file of a search. ParseSelectFile takes the bytes: the
 * first two lines are the search terms, and the following ones are answers made of a two-letter
 * code and six digits. ReadSelectFile does the same from disk and returns no value when the file
 * is missing, which the tests keep apart from a file that is there but empty.
 */
#include "tools/talvena_host/select_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace sorvane {
namespace {

struct ParseCase {
  const char* name;
  QByteArray bytes;
  QString first, second;
  std::vector<SelectAnswer> answers;
};

// The term lines count by position even when blank, so "\r\n\r\nDI000008" gives two empty terms
// and one answer. A wrong answer line, such as five or seven digits, is dropped alone: reading
// goes on and still finds EU000002.
TEST(ParseSelectFile, Cases) {
  const ParseCase cases[] = {
      {"answers",
       "garantie*\r\nvice\r\nCO000123\r\nVP000042\r\n",
       "garantie*",
       "vice",
       {{"CO", 123}, {"VP", 42}}},
      {"no answer", "tribunal\r\n\r\n", "tribunal", "", {}},
      {"only exclusions", "\r\n\r\nDI000008\r\n", "", "", {{"DI", 8}}},
      {"empty file", "", "", "", {}},
      // É and œ as their Windows-1252 bytes.
      {"win1252 term",
       "\xc9viction\r\n\x9cuvre\r\nGL000018\r\n",
       u"Éviction"_qs,
       u"œuvre"_qs,
       {{"GL", 18}}},
      {"LF line ends, no final end", "a\nb\nJP000001\nJR000010", "a", "b", {{"JP", 1}, {"JR", 10}}},
      {"malformed answers left out",
       "a\r\nb\r\nXX000001\r\nCO12345\r\nCO0001234\r\nCOabcdef\r\n"
       "\r\nEU000002\r\n",
       "a",
       "b",
       {{"EU", 2}}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SelectFile file = ParseSelectFile(c.bytes);
    EXPECT_EQ(file.first_term, c.first);
    EXPECT_EQ(file.second_term, c.second);
    EXPECT_EQ(file.answers, c.answers);
  }
}

TEST(ReadSelectFile, MissingFileIsACancelledSearch) {
  QTemporaryDir dir;
  EXPECT_FALSE(ReadSelectFile(dir.filePath("select.tmp")).has_value());
}

TEST(ReadSelectFile, ReadsTheFileOnDisk) {
  QTemporaryDir dir;
  QFile out(dir.filePath("select.tmp"));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("\xe9t\xe9\r\n\r\nVP000007\r\n");
  // Closing writes out the buffered bytes before ReadSelectFile opens the same file by name.
  out.close();
  const auto file = ReadSelectFile(out.fileName());
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->first_term, u"été"_qs);
  EXPECT_EQ(file->answers, (std::vector<SelectAnswer>{{"VP", 7}}));
}

TEST(ReadSelectFile, EmptyFileIsASearchWithoutAnswers) {
  QTemporaryDir dir;
  QFile out(dir.filePath("select.tmp"));
  // Opening for writing is enough to create the file, with zero bytes.
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.close();
  const auto file = ReadSelectFile(out.fileName());
  ASSERT_TRUE(file.has_value());
  EXPECT_TRUE(file->answers.empty());
}

}  // namespace
}  // namespace sorvane
