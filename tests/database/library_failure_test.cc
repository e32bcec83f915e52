/*
 * Writes one sound SQLite library, then derives from it and from plain content a set of paths that
 * must not open. Each path goes through OpenArticleDatabase, and the failed status is passed with
 * the path to LibraryFailureInUserWords, whose French sentence must match exactly.
 */
#include "database/library_failure.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "database/article_database.h"
#include "tests/support/test_files.h"

namespace sorvane {
namespace {

// Each file fails to open as a library, and the reason a user reads fits it.
TEST(LibraryFailureInUserWords, NamesWhatIsWrongWithTheFile) {
  QTemporaryDir dir;
  QDir root(dir.path());
  const QString library = root.filePath("whole.dat");
  LibraryRows rows;
  for (int n = 1; n <= 200; ++n)
    rows.donnees->push_back({"CO", QString::number(n), "{\\rtf1 texte}"});
  ASSERT_TRUE(WriteSqliteLibrary(library, rows).ok());
  QFile whole(library);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  // Read back whole so that cut.dat can be its first third: the SQLite header survives, but the
  // pages after the cut are gone.
  const QByteArray bytes = whole.readAll();

  const struct {
    const char* name;
    std::optional<QByteArray> content;  // the file written (missing.dat and folder.dat: none)
    const char* reason;
  } cases[] = {
      {"missing.dat", {}, "le fichier n'existe pas"},
      {"folder.dat", std::nullopt, "c'est un dossier, pas un fichier"},
      {"empty.dat", QByteArray(), "ce n'est pas une bibliothèque Talvena"},
      {"text.dat", QByteArray("[BASE]\nCHEMIN=/data\n"), "ce n'est pas une bibliothèque Talvena"},
      {"cut.dat", bytes.left(bytes.size() / 3), "le fichier est endommagé"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = root.filePath(c.name);
    // The two names without content are handled first, since dereferencing their empty optional
    // below would be undefined; missing.dat is simply never created.
    if (QString(c.name) == "folder.dat") {
      ASSERT_TRUE(root.mkdir(c.name));
    } else if (QString(c.name) != "missing.dat") {
      // A fatal assertion inside a helper returns only from that helper; the macro ends the test
      // here too.
      ASSERT_NO_FATAL_FAILURE(WriteFile(path, *c.content));
    }
    const auto opened = OpenArticleDatabase(path, {.cache_folder = root.filePath("cache")});
    EXPECT_FALSE(opened.ok());
    EXPECT_EQ(LibraryFailureInUserWords(path, opened.status()), QString::fromUtf8(c.reason));
  }
}

}  // namespace
}  // namespace sorvane
