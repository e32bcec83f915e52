// The sample library built from sample/articles/: every article file is in
// it, under the code and number of its file name, with the file's first
// line as the title the host shows, and every category has articles.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>
#include <set>

#include "database/article_database.h"
#include "engine/article_key.h"
#include "tools/talvena_host/article_browser.h"

namespace sorvane {
namespace {

TEST(SampleLibrary, HoldsEveryArticleFileWithItsTitle) {
  const QDir articles(SORVANE_SOURCE_DIR "/sample/articles");
  const QRegularExpression name("^([A-Z]{2})(\\d{6})\\.txt$");
  std::map<std::pair<QString, int>, QString> files;  // (code, number) -> title
  for (const QString& file : articles.entryList(QDir::Files)) {
    SCOPED_TRACE(file.toStdString());
    const auto match = name.match(file);
    ASSERT_TRUE(match.hasMatch());
    ASSERT_NE(CategoryIndexOfCode(match.captured(1)), 0);
    QFile text(articles.filePath(file));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QString title = QString::fromUtf8(text.readLine()).trimmed();
    EXPECT_FALSE(title.isEmpty());
    files[{match.captured(1), match.captured(2).toInt()}] = title;
  }
  EXPECT_GE(files.size(), 150u);

  QTemporaryDir cache;
  auto library = OpenArticleDatabase(SORVANE_SAMPLE_DIR "/talvena.dat", {cache.path()});
  ASSERT_TRUE(library.ok()) << library.status().message().toStdString();
  std::map<std::pair<QString, int>, QString> listed;
  std::set<QString> codes;
  for (const ArticleEntry& entry : ListArticles(*library.value())) {
    listed[{entry.code, entry.number}] =
        ArticleTitle(*library.value(), entry.code, entry.number).value_or(QString());
    codes.insert(entry.code);
  }
  EXPECT_EQ(listed, files);
  EXPECT_EQ(codes.size(), 11u);
}

}  // namespace
}  // namespace sorvane
