// Damaged and foreign files: opening gives a clear failure or a library
// whose every record reads; never a crash or a hang.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "tests/support/library_fixtures.h"
#include "tests/support/test_files.h"

namespace sorvane {
namespace {

// Opens `bytes` as a library file: either a failure with a message, or a
// library in which every field of every record can be read.
void ExpectFailureOrReadable(const QByteArray& bytes, const QString& scratch,
                             const std::string& what) {
  SCOPED_TRACE(what);
  const QString path = scratch + QStringLiteral("/talvena.dat");
  WriteFile(path, bytes);
  auto library = OpenArticleDatabase(path, {scratch + QStringLiteral("/cache")});
  if (!library.ok()) {
    EXPECT_FALSE(library.status().message().isEmpty());
    return;
  }
  ArticleLibrary& l = *library.value();
  for (Table& t : std::initializer_list<std::reference_wrapper<Table>>{l.donnees(), l.dico(),
                                                                       l.parametres()}) {
    for (t.MoveFirst(); !t.Eof(); t.MoveNext()) {
      for (const char16_t* field :
           {u"référence", u"numart", u"contenu", u"mot", u"liste", u"nbarticles"}) {
        try {
          (void)t.Text(field);
        } catch (const std::exception&) {  // a field of another table
        }
      }
    }
  }
}

// Copies of `original` cut at several points and with bytes overwritten
// (seeded, so a failure repeats), plus the given single-byte damages.
void RunDamageFamily(const QByteArray& original, const QString& scratch,
                     std::vector<std::pair<int, int>> known_damage, int flip_copies) {
  for (int cut : {0, 1, 15, 100, 4096, int(original.size() / 4), int(original.size() / 2),
                  int(original.size() * 3 / 4) / 4096 * 4096, int(original.size() - 4096),
                  int(original.size() - 1)}) {
    ExpectFailureOrReadable(original.left(cut), scratch, "cut at " + std::to_string(cut));
  }
  for (auto [offset, value] : known_damage) {
    QByteArray copy = original;
    copy[offset] = char(value);
    ExpectFailureOrReadable(copy, scratch, "byte " + std::to_string(offset));
  }
  std::mt19937 random(20261222);
  for (int c = 0; c < flip_copies; ++c) {
    QByteArray copy = original;
    const int flips = 1 + c % 50;
    for (int k = 0; k < flips; ++k) {
      // Past the first page: the header of either format is checked apart.
      const int offset = 4096 + int(random() % (original.size() - 4096));
      copy[offset] = char(random());
    }
    ExpectFailureOrReadable(copy, scratch, "flip copy " + std::to_string(c));
  }
}

TEST(DamagedLibraryTest, AccessCopies) {
  QTemporaryDir scratch;
  // One byte of tiny.mdb that once made the Access reader crash.
  RunDamageFamily(ReadFile(testing::AccessFixture("tiny.mdb")), scratch.path(), {{143415, 42}}, 60);
  RunDamageFamily(ReadFile(testing::AccessFixture("stress-ole.mdb")), scratch.path(), {}, 30);
}

TEST(DamagedLibraryTest, SqliteCopies) {
  QTemporaryDir scratch;
  const QString path = scratch.path() + QStringLiteral("/source.sqlite");
  LibraryRows rows = testing::RowsFromFixtureJson(testing::AccessFixture("stress.json"));
  ASSERT_TRUE(WriteSqliteLibrary(path, rows).ok());
  RunDamageFamily(ReadFile(path), scratch.path(), {}, 60);
}

TEST(DamagedLibraryTest, ForeignFilesFailToOpen) {
  QTemporaryDir scratch;
  const QString path = scratch.path() + QStringLiteral("/talvena.dat");
  const QByteArray foreign[] = {
      QByteArray(),
      QByteArray("hello\n"),
      QByteArray(8192, '\0'),
      QByteArray("SQLite format 3\0", 16) + QByteArray(4000, '\x55'),
      QByteArray::fromHex("00010000") + QByteArray("Standard Jet DB\0", 16) + QByteArray(1, '\0') +
          QByteArray(4096, '\0'),  // the older Jet 3 format
      QByteArray::fromHex("00010000") + QByteArray("Standard Jet DB\0", 16) + QByteArray(1, '\1') +
          QByteArray(100, '\x7f'),
  };
  for (const QByteArray& bytes : foreign) {
    WriteFile(path, bytes);
    auto library = OpenArticleDatabase(path, {scratch.path() + QStringLiteral("/cache")});
    EXPECT_FALSE(library.ok()) << bytes.left(20).toHex().toStdString();
  }
  EXPECT_FALSE(OpenArticleDatabase(scratch.path() + QStringLiteral("/absent.dat")).ok());
}

// What is not a regular file is refused at once: a FIFO (on Windows, a
// pipe) would make the opening wait for a writer for ever.
TEST(DamagedLibraryTest, NotARegularFileIsRefusedAtOnce) {
  QTemporaryDir scratch;
#ifdef _WIN32
  const QString pipe = QStringLiteral("\\\\.\\pipe\\sorvane-test-%1").arg(GetCurrentProcessId());
  const HANDLE server = CreateNamedPipeW(reinterpret_cast<const wchar_t*>(pipe.utf16()),
                                         PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  const QString special[] = {pipe, QStringLiteral("NUL"), scratch.path()};
#else
  const QString fifo = scratch.filePath("talvena.dat");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString special[] = {fifo, QStringLiteral("/dev/zero"), scratch.path()};
#endif
  for (const QString& path : special) {
    auto library = OpenArticleDatabase(path, {scratch.filePath("cache")});
    ASSERT_FALSE(library.ok()) << path.toStdString();
    EXPECT_EQ(library.status().message(),
              "La base n'est pas un fichier ordinaire (tube, périphérique ou dossier) : " + path);
  }
#ifdef _WIN32
  CloseHandle(server);
#endif
}

}  // namespace
}  // namespace sorvane
