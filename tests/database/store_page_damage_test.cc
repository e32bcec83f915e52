// Damage to the pages SQLite itself reads, done to the bytes of a store's
// file: its indexes, the interior pages of its b-trees, its schema. The
// row seals cannot see such damage (an index entry whose word is changed
// sends a seek past the right row to a sound one), so the checks of the
// pages must: each trial must give a fresh store's answers, or fail once
// with the message that names the working copy and give them again at the
// next run. Each trial runs the campaign's searches, as a run of the
// program would, not the reading of every record, which walks every index
// whole.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <bit>
#include <map>
#include <random>

#include "base/run_time_error.h"
#include "database/ordered_key.h"
#include "database/sort_key.h"
#include "database/store_cache.h"
#include "database/working_store.h"
#include "tests/database/damaged_store_fixture.h"
#include "tests/support/library_fixtures.h"
#include "tests/support/store_damage.h"

namespace sorvane {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kFlipsPerPage = 1;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kFlipsPerPage = 1;
#else
constexpr int kFlipsPerPage = 4;
#endif
#else
constexpr int kFlipsPerPage = 4;
#endif

constexpr qint64 kPageSize = 16384;

// The campaign's library, grown until its tables and indexes take several
// pages and so have interior pages: words that no article holds, and long
// articles of words that no search looks for.
LibraryRows GrownLibraryRows() {
  LibraryRows rows = testing::DamageLibraryRows();
  for (int i = 0; i < 2500; ++i) {
    rows.dico->push_back({QStringLiteral("MOT%1").arg(i, 5, 10, QLatin1Char('0')), QString()});
  }
  for (int i = 0; i < 40; ++i) {
    QStringList words;
    for (int w = 0; w < 400; ++w) words << QStringLiteral("remplissage%1").arg((i * 400 + w) % 997);
    rows.donnees->push_back({QStringLiteral("DI"),
                             QStringLiteral("%1").arg(900 + i, 6, 10, QLatin1Char('0')),
                             words.join(u' ')});
  }
  return rows;
}

struct Page {
  QString name;  // the table or index it belongs to
  qint64 number;
  bool interior;
};

class StorePageDamage : public testing::DamagedStoreTest {
 protected:
  void SetUp() override { Prepare(GrownLibraryRows(), testing::SearchAnswers); }

  // Every page of the pristine store that belongs to a b-tree, with its
  // table or index, read with SQLite's own page statistics.
  std::vector<Page> Pages() {
    std::vector<Page> pages;
    sqlite3* db = nullptr;
    EXPECT_EQ(
        sqlite3_open_v2(QFile::encodeName(store_).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT name, pageno, pagetype FROM dbstat ORDER BY pageno",
                                 -1, &query, nullptr),
              SQLITE_OK);
    while (sqlite3_step(query) == SQLITE_ROW) {
      const QString type =
          QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query, 2)));
      pages.push_back(
          {QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query, 0))),
           sqlite3_column_int64(query, 1), type == u"internal"});
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return pages;
  }

  // The pristine store with bit `bit` of byte `at` flipped.
  void FlippedStore(qint64 at, int bit) {
    QByteArray bytes = pristine_;
    bytes[at] = char(bytes[at] ^ (1 << bit));
    QFile file(store_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }

  // One damaged store run twice: the right answers, or a clean failure and
  // then the right answers. The outcome, for the tally.
  std::string Judge() {
    const Outcome first = Answers();
    if (!first.failed) {
      EXPECT_EQ(first.answers, expected_) << "wrong answers from a damaged store";
      return first.answers == expected_ ? "same answers" : "WRONG answers";
    }
    EXPECT_TRUE(first.message.startsWith(QStringLiteral("La copie de travail (") + store_))
        << first.message.toStdString();
    const Outcome next = Answers();
    EXPECT_FALSE(next.failed) << next.message.toStdString();
    EXPECT_EQ(next.answers, expected_) << "the next run after the damage";
    return next.answers == expected_ ? "failed, then right" : "failed, then WRONG";
  }
};

// The word's copy in the index that the lookup seeks on, one bit changed:
// the table's row and its seal are sound, only the index is not.
TEST_F(StorePageDamage, AWordChangedInTheDicoIndexIsSeenNotTakenAsAbsent) {
  const QByteArray word = OrderedKeyBytes(PrimaryForm(u"GARANTIE"));
  qint64 at = -1;
  for (const Page& page : Pages()) {
    if (page.name != u"dico_primarykey" || page.interior) continue;
    const qint64 start = (page.number - 1) * kPageSize;
    const qint64 found = pristine_.mid(start, kPageSize).indexOf(word);
    if (found >= 0) at = start + found + word.size() / 2;
  }
  ASSERT_GE(at, 0) << "the word is in no leaf of dico_primarykey";
  // A bit cleared: the entry now sorts before the word, so that a seek for
  // the word passes it and lands on the next entry, whose seal is sound.
  const int byte = std::uint8_t(pristine_[at]);
  ASSERT_NE(byte, 0);
  FlippedStore(at, std::countr_zero(unsigned(byte)));
  // Seen at the opening (the store is built again at once) or by the
  // search (which fails, and the next run builds it again).
  EXPECT_NE(Judge(), "WRONG answers");
  QFile file(store_);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), pristine_) << "the damaged store was kept";
}

// A store whose pages carry no check (as older code built them), even with
// the stamp of a current one, is not read but built again.
TEST_F(StorePageDamage, AStoreWithoutPageChecksIsBuiltAgain) {
  StoreStamp stamp;
  {
    SqliteDb current;
    ASSERT_TRUE(current.Open(store_, SQLITE_OPEN_READONLY).ok());
    stamp = ReadStoreStamp(current);
  }
  ASSERT_FALSE(stamp.empty());
  QByteArray unchecked;
  {
    const LibraryRows rows = GrownLibraryRows();
    SqliteDb db;
    ASSERT_TRUE(db.Open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE).ok());
    ASSERT_TRUE(
        BuildWorkingStore(
            db,
            [&rows](LibrarySink& sink) {
              for (const ArticleRow& row : *rows.donnees) {
                if (Status s = sink.AddArticle(row.reference, row.numart, row.contenu); !s.ok()) {
                  return s;
                }
              }
              for (const WordRow& row : *rows.dico) {
                if (Status s = sink.AddWord(row.mot, row.liste.value_or(QString())); !s.ok()) {
                  return s;
                }
              }
              return sink.AddParameter(rows.parametres->front());
            },
            stamp)
            .ok());
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(db.get(), "main", &size, 0);
    unchecked = QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size));
    sqlite3_free(bytes);
  }
  ASSERT_EQ(unchecked[20], 0) << "the pages reserve no bytes";
  {
    QFile file(store_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(unchecked), unchecked.size());
  }
  const Outcome run = Answers();
  ASSERT_FALSE(run.failed) << run.message.toStdString();
  EXPECT_EQ(run.answers, expected_);
  QFile file(store_);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), pristine_) << "the store was not built again";
}

// Random bits flipped in every page of every index, in every interior page
// of the tables and in the schema's page, one at a time.
TEST_F(StorePageDamage, BitsFlippedInIndexesAndInteriorPagesNeverAnswerWrongly) {
  std::map<QString, bool> is_index;
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(QFile::encodeName(store_).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT name, type FROM sqlite_schema", -1, &query, nullptr),
              SQLITE_OK);
    while (sqlite3_step(query) == SQLITE_ROW) {
      is_index[QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)))] =
          std::string(reinterpret_cast<const char*>(sqlite3_column_text(query, 1))) == "index";
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
  }
  std::vector<Page> targets;
  int interior_of_tables = 0;
  for (const Page& page : Pages()) {
    const bool index = is_index[page.name];
    if (index || page.interior || page.name == u"sqlite_schema") targets.push_back(page);
    if (!index && page.interior) ++interior_of_tables;
  }
  // The library is large enough for what the trials are about.
  ASSERT_GT(interior_of_tables, 2);
  ASSERT_GT(targets.size(), 10u);

  std::mt19937 random(20270105);
  std::map<std::string, int> outcomes;
  int trials = 0;
  const auto trial = [&](const QString& what, qint64 at, int bit) {
    SCOPED_TRACE(what.toStdString() + ", byte " + std::to_string(at) + ", bit " +
                 std::to_string(bit));
    FlippedStore(at, bit);
    ++trials;
    ++outcomes[Judge()];
  };
  for (const Page& page : targets) {
    for (int flip = 0; flip < kFlipsPerPage; ++flip) {
      trial(page.name + QStringLiteral(", page %1").arg(page.number),
            (page.number - 1) * kPageSize + qint64(random() % kPageSize), int(random() % 8));
    }
  }
  // Most of a page is of words no search reads: bits flipped too inside the
  // copies that the lookup's index holds of the words searched.
  const LibraryRows searched = testing::DamageLibraryRows();
  for (const WordRow& row : *searched.dico) {
    const QByteArray word = OrderedKeyBytes(PrimaryForm(row.mot));
    for (const Page& page : targets) {
      if (page.name != u"dico_primarykey") continue;
      const qint64 start = (page.number - 1) * kPageSize;
      const qint64 found = pristine_.mid(start, kPageSize).indexOf(word);
      if (found < 0) continue;
      for (int flip = 0; flip < kFlipsPerPage; ++flip) {
        trial(row.mot + QStringLiteral(" in dico_primarykey"),
              start + found + qint64(random() % std::uint64_t(word.size())), int(random() % 8));
      }
    }
  }
  std::string summary = std::to_string(trials) + " trials:";
  for (const auto& [outcome, count] : outcomes) {
    summary += " " + outcome + " " + std::to_string(count) + ";";
  }
  std::printf("%s\n", summary.c_str());
  RecordProperty("outcomes", summary);
  EXPECT_EQ(outcomes["WRONG answers"] + outcomes["failed, then WRONG"], 0);
}

}  // namespace
}  // namespace sorvane
