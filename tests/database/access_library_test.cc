// The Access reader against the JSON each fixture was written from, field by
// field, and against damaged copies of the fixtures.
#include "database/access_library.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
// After windows.h:
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <utility>

#include "base/win1252.h"
#include "database/library_sink.h"
#include "tests/support/library_fixtures.h"

namespace sorvane {
namespace {

struct Collected : LibrarySink {
  LibraryRows rows;
  Status AddArticle(const QString& r, const QString& n, const QString& c) override {
    rows.donnees->push_back({r, n, c});
    return Status::Ok();
  }
  Status AddArticleWin1252(const QString& r, const QString& n, QByteArray c) override {
    return AddArticle(r, n, DecodeWin1252(c));
  }
  Status AddWord(const QString& mot, const QString& liste) override {
    rows.dico->push_back({mot, liste});
    return Status::Ok();
  }
  Status AddParameter(const QString& nbarticles) override {
    rows.parametres->push_back(nbarticles);
    return Status::Ok();
  }
};

QString Hex(const QString& text) {
  return QString::fromLatin1(
      QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2).toHex());
}

class AccessFixtureTest : public ::testing::TestWithParam<const char*> {};

// Read in the child process, and in this one as the fuzz target reads.
TEST_P(AccessFixtureTest, ReadsEveryFieldExactly) {
  const QString name = QString::fromLatin1(GetParam());
  const LibraryRows expected = testing::RowsFromFixtureJson(testing::AccessFixture(name + ".json"));
  const std::pair<const char*, Status (*)(const QString&, LibrarySink&)> readers[] = {
      {"child process", ReadAccessLibrary}, {"in process", ReadAccessLibraryInProcess}};
  for (const auto& [where, reader] : readers) {
    SCOPED_TRACE(where);
    Collected read;
    const Status s = reader(testing::AccessFixture(name + ".mdb"), read);
    ASSERT_TRUE(s.ok()) << s.message().toStdString();

    ASSERT_EQ(read.rows.donnees->size(), expected.donnees->size());
    for (size_t i = 0; i < expected.donnees->size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(read.rows.donnees->at(i).reference, expected.donnees->at(i).reference);
      EXPECT_EQ(read.rows.donnees->at(i).numart, expected.donnees->at(i).numart);
      EXPECT_EQ(read.rows.donnees->at(i).contenu, expected.donnees->at(i).contenu);
    }
    ASSERT_EQ(read.rows.dico->size(), expected.dico->size());
    for (size_t i = 0; i < expected.dico->size(); ++i) {
      const WordRow& want = expected.dico->at(i);
      const WordRow& got = read.rows.dico->at(i);
      SCOPED_TRACE(want.mot.toStdString());
      EXPECT_EQ(got.mot, want.mot);
      const QString want_liste = want.liste.value_or(QString());  // NULL reads as empty
      EXPECT_EQ(got.liste->size(), want_liste.size());
      if (got.liste->size() < 64) {
        EXPECT_EQ(Hex(*got.liste), Hex(want_liste));
      } else {
        EXPECT_TRUE(*got.liste == want_liste);
      }
    }
    EXPECT_EQ(*read.rows.parametres, *expected.parametres);
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, AccessFixtureTest,
                         ::testing::Values("tiny", "tiny-ole", "stress", "stress-ole",
                                           "stress-nocomp"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });

// The largest memory this process and the readers' children held, in KiB.
// On Windows the children are gone uncounted: this process alone.
long PeakKiB() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS counters{};
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return long(counters.PeakWorkingSetSize / 1024);
#else
  rusage self{}, children{};
  getrusage(RUSAGE_SELF, &self);
  getrusage(RUSAGE_CHILDREN, &children);  // the readers run in children
  return std::max(self.ru_maxrss, children.ru_maxrss);
#endif
}

// Damaged files that once crashed libmdb, or made the reader follow a memo
// chain that returns to itself while its header claims about 1 GiB (2.1 GB
// allocated, then a misleading SQLite error): each fails at once, as
// damage, without a large allocation in either process. The same chain with
// a length the file could hold is caught as a loop.
TEST(AccessFaultFixtureTest, FailsAsDamageWithASmallPeak) {
  QTemporaryDir scratch;
  const QString short_loop = scratch.filePath("self-chain-short.mdb");
  {
    QFile in(testing::AccessFixture("faults/self-chain-1GiB.mdb"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    constexpr int kMemoLength = 139211;  // the chained memo header's length word
    ASSERT_EQ(bytes.mid(kMemoLength, 4), QByteArray::fromHex("ffffff3f"));
    bytes.replace(kMemoLength, 4, QByteArray::fromHex("50c30000"));  // 50,000 bytes
    QFile out(short_loop);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
  }
  for (const QString& path : {testing::AccessFixture("faults/self-chain-1GiB.mdb"), short_loop,
                              testing::AccessFixture("faults/libmdb-segv-min.mdb")}) {
    Collected sink;
    const Status s = ReadAccessLibrary(path, sink);
    EXPECT_EQ(s.message(), "Base Access endommagée : " + path);
  }
  EXPECT_LT(PeakKiB(), 256 * 1024) << "KiB";
}

// A library whose path holds a character no 8-bit code page has (on
// Windows libmdb is given its short name).
TEST(AccessLibraryTest, ReadsALibraryWhosePathNoCodePageWrites) {
  QTemporaryDir scratch;
  ASSERT_TRUE(QDir(scratch.path()).mkdir(QString::fromUtf8("bibliothèque \u6587")));
  const QString path =
      scratch.filePath(QString::fromUtf8("bibliothèque \u6587/talvena \u6587.mdb"));
  ASSERT_TRUE(QFile::copy(testing::AccessFixture("tiny.mdb"), path));
  Collected read;
  const Status s = ReadAccessLibrary(path, read);
  ASSERT_TRUE(s.ok()) << s.message().toStdString();
  EXPECT_EQ(read.rows.donnees->size(), 6u);
  EXPECT_EQ(read.rows.dico->size(), 10u);
}

TEST(DecodeJetTextTest, PlainAndCompressedForms) {
  const struct {
    const char* hex;
    QString text;
  } cases[] = {
      {"", ""},
      {"4100e900", "Aé"},
      {"41000000", QString::fromUtf16(u"A\0", 2)},
      {"fffe4142", "AB"},
      {"fffe4100014e", QString::fromUtf16(u"A\u4E01", 2)},
      {"fffe4100014e0042", QString::fromUtf16(u"A\u4E01B", 3)},
      {"fffe", ""},
      {"41", ""},
      {"fffe410001", "A"},  // a unit cut short is dropped
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeJetText(QByteArray::fromHex(c.hex)), c.text) << c.hex;
  }
}

}  // namespace
}  // namespace sorvane
