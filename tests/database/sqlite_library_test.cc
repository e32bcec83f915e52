// SQLite libraries written by other tools: TEXT or BLOB listes, missing
// tables and fields, and the source left untouched.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/win1252.h"
#include "tests/support/library_fixtures.h"

namespace sorvane {
namespace {

// Each test writes a library file with raw SQL or WriteSqliteLibrary, opens it through
// OpenArticleDatabase and checks what the tables give back. The fixture keeps the source and the
// cache folder side by side in one temporary folder, made anew for each test, so no store passes
// from one test to another. A test has to finish writing and close its own handle before it opens
// the library.
class SqliteLibraryTest : public ::testing::Test {
 protected:
  QString path() const { return scratch_.path() + QStringLiteral("/talvena.dat"); }
  OpenOptions options() const { return {scratch_.path() + QStringLiteral("/cache")}; }

  // Runs `sql` (schema and rows as literals: this is test data, not input).
  void Make(const char* sql) {
    // SQLite would open a file left by an earlier call and keep its tables, so a second schema in
    // the same test would mix with the first.
    QFile::remove(path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path()).constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // Closed before the check, so a failing statement doesn't leave the file open; the error text
    // is allocated apart from the connection and outlives it.
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << (error ? error : "");
  }

  QTemporaryDir scratch_;
};

TEST_F(SqliteLibraryTest, TextAndBlobListesReadTheSame) {
  // Both rows hold the same 13 characters. In Windows-1252, œ (339) is byte 9C and € (8364) is
  // byte 80; 232 is E8.
  Make(R"(CREATE TABLE "dico" ("mot" TEXT, "liste" BLOB);
          INSERT INTO "dico" VALUES ('BLOB', x'41000001430003E84B00009C80'),
                                    ('TEXTE', 'A' || char(0, 0, 1) || 'C' || char(0, 3, 232) ||
                                              'K' || char(0, 0, 339) || char(8364)),
                                    ('VIDE', NULL), ('NOMBRE', 12345678);)");
  auto library = OpenArticleDatabase(path(), options());
  ASSERT_TRUE(library.ok()) << library.status().message().toStdString();
  Table& dico = library.value()->dico();
  // The first 12 of the 13 bytes: List gives the value without its last character, while Text
  // keeps the €.
  const PostingList keys = DecodeWin1252(QByteArray::fromHex("41000001430003E84B00009C"));
  for (const char* word : {"BLOB", "TEXTE"}) {
    dico.Seek(SeekComparison::kEqual, QString::fromLatin1(word));
    ASSERT_FALSE(dico.NoMatch()) << word;
    EXPECT_EQ(dico.List(u"liste"), keys) << word;
    EXPECT_EQ(dico.Text(u"liste"), keys + QChar(0x20AC)) << word;
  }
  dico.Seek(SeekComparison::kEqual, "VIDE");
  EXPECT_EQ(dico.List(u"liste"), QString());
  dico.Seek(SeekComparison::kEqual, "NOMBRE");
  // A BLOB column converts nothing, so the value is stored as an integer and has to come back as
  // its decimal digits.
  EXPECT_EQ(dico.List(u"liste"), "12345678");
  EXPECT_EQ(library.value()->donnees().RecordCount(), 0);  // a missing table is empty
  EXPECT_TRUE(library.value()->parametres().Eof());
}

// A large contenu is read into its Windows-1252 bytes where it has them,
// piece by piece: as text or as a BLOB, with a character of two bytes of
// UTF-8 across the end of a piece, or with a character that has no byte
// (then read as characters), it reads back whole, and so does its text.
TEST_F(SqliteLibraryTest, ALargeContenuReadsBackWhole) {
  const QString body = QStringLiteral("é garantie légale œuvre ").repeated(60000);  // over 1 MiB
  ASSERT_GT(body.toUtf8().size(), 1 << 20);
  // In the second case the 7 characters of the prefix and 2^20 - 8 letters fill 2^20 - 1 bytes, so
  // the first é has one byte on each side of the 1 MiB offset.
  const struct {
    const char* name;
    QString contenu;
    bool as_blob;
  } cases[] = {
      {"text", "{\\rtf1 " + body + "}", false},
      {"a two-byte character across a piece's end",
       "{\\rtf1 " + QString((1 << 20) - 8, u'a') + QStringLiteral("éé") + body + "}", false},
      {"a character without a byte", "{\\rtf1 " + body + QStringLiteral("中}"), false},
      {"a BLOB", "{\\rtf1 " + body + "}", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LibraryRows rows;
    rows.donnees->push_back({"CO", "000001", c.contenu});
    rows.donnees->push_back({"CO", "000002", "{\\rtf1 court}"});
    ASSERT_TRUE(WriteSqliteLibrary(path(), rows).ok());
    if (c.as_blob) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(QFile::encodeName(path()).constData(), &db), SQLITE_OK);
      sqlite3_stmt* update = nullptr;
      // Row 1 is the large contenu, the first row pushed; it is replaced by its Windows-1252
      // bytes.
      ASSERT_EQ(sqlite3_prepare_v2(db, R"(UPDATE "données" SET "contenu" = ?1 WHERE rowid = 1)", -1,
                                   &update, nullptr),
                SQLITE_OK);
      const QByteArray bytes = EncodeWin1252(c.contenu);
      sqlite3_bind_blob(update, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
      ASSERT_EQ(sqlite3_step(update), SQLITE_DONE);
      sqlite3_finalize(update);
      sqlite3_close(db);
    }
    // Without a cache folder the opening has to read this case's source, not a store built for an
    // earlier one.
    QDir(options().cache_folder).removeRecursively();
    auto library = OpenArticleDatabase(path(), options());
    ASSERT_TRUE(library.ok()) << library.status().message().toStdString();
    Table& donnees = library.value()->donnees();
    donnees.MoveFirst();
    // Compared inside EXPECT_TRUE, so a mismatch doesn't print over a million characters.
    EXPECT_TRUE(donnees.Text(u"contenu") == c.contenu);
    donnees.MoveNext();
    EXPECT_EQ(donnees.Text(u"contenu"), "{\\rtf1 court}");
  }
}

TEST_F(SqliteLibraryTest, SchemasThatFailToOpen) {
  // A table that is there must have its fields: the first lacks liste, the second contenu. The
  // fourth has no known table, the fifth has no rowid, and the last creates nothing.
  const char* schemas[] = {
      R"(CREATE TABLE "dico" ("mot" TEXT);)",
      R"(CREATE TABLE "données" ("référence" TEXT, "numart" TEXT);)",
      R"(CREATE TABLE "paramètres" ("nb" TEXT);)",
      R"(CREATE TABLE "autre" ("mot" TEXT, "liste" BLOB);)",
      R"(CREATE TABLE "dico" ("mot" TEXT, "liste" BLOB, PRIMARY KEY ("mot")) WITHOUT ROWID;)",
      "",
  };
  for (const char* schema : schemas) {
    Make(schema);
    auto library = OpenArticleDatabase(path(), options());
    EXPECT_FALSE(library.ok()) << schema;
    if (!library.ok()) {
      EXPECT_FALSE(library.status().message().isEmpty());
    }
  }
}

TEST_F(SqliteLibraryTest, RoundTripOfRowsAndSourceLeftUntouched) {
  LibraryRows rows = testing::RowsFromFixtureJson(testing::AccessFixture("stress.json"));
  ASSERT_TRUE(WriteSqliteLibrary(path(), rows).ok());
  QFile source(path());
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray bytes = source.readAll();
  source.close();
  const QDateTime modified = QFileInfo(path()).lastModified();
  ASSERT_TRUE(QFile::setPermissions(path(), QFile::ReadOwner));  // a read-only source opens

  auto library = OpenArticleDatabase(path(), options());
  ASSERT_TRUE(library.ok()) << library.status().message().toStdString();
  Table& dico = library.value()->dico();
  int words = 0;
  for (dico.MoveFirst(); !dico.Eof(); dico.MoveNext()) ++words;
  EXPECT_EQ(words, int(rows.dico->size()));
  dico.Seek(SeekComparison::kEqual, "LEN0250000");
  ASSERT_FALSE(dico.NoMatch());
  EXPECT_EQ(dico.List(u"liste").size(), 1'000'000);
  // Closed before the comparison, so that a write made on closing would show too.
  library.value()->Close();

  QFile after(path());
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_TRUE(after.readAll() == bytes);
  EXPECT_EQ(QFileInfo(path()).lastModified(), modified);
  // Only files directly in the folder are listed: the cache subfolder doesn't count, but a journal
  // left beside the source would.
  EXPECT_EQ(QDir(scratch_.path()).entryList(QDir::Files), QStringList({"talvena.dat"}));
}

}  // namespace
}  // namespace sorvane
