// Damage SQLite cannot see, done to every column and table of a working
// store: each trial damages a fresh store, then searches it and reads every
// record. The damage is written through SQLite and the store's own VFS, so
// that its pages are sound (page_check_vfs.h) and only the seals of its
// rows can see it. The answers must be a fresh store's, or the run must fail cleanly
// (with the message that names the working copy) and the next run must give
// a fresh store's answers again: a damaged store never answers wrongly, and
// never keeps failing.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>

#include "base/run_time_error.h"
#include "database/page_check_vfs.h"
#include "tests/database/damaged_store_fixture.h"
#include "tests/support/library_fixtures.h"
#include "tests/support/store_damage.h"

namespace sorvane {
namespace {

class StoreDamageCampaign : public testing::DamagedStoreTest {
 protected:
  void SetUp() override { Prepare(testing::DamageLibraryRows(), testing::AllAnswers); }

  // A fresh store with `damage` done to it; false when the damage changed
  // nothing.
  bool DamagedStore(const std::function<bool(sqlite3*)>& damage) {
    {
      QFile file(store_);
      EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(pristine_);
    }
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(store_).constData(), &db, SQLITE_OPEN_READWRITE,
                              PageCheckVfsName(cache()).toUtf8().constData()),
              SQLITE_OK);
    sqlite3_exec(db, "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr);
    const bool changed = damage(db);
    EXPECT_EQ(sqlite3_close(db), SQLITE_OK);
    return changed;
  }
};

TEST_F(StoreDamageCampaign, DamagedStoresAnswerRightOrFailOnceCleanly) {
  constexpr int kSeeds = 6;
  std::map<std::string, int> outcomes;
  int trials = 0;
  for (const testing::StoreColumn& column : testing::StoreColumns()) {
    for (const testing::DamageKind kind : testing::kAllDamageKinds) {
      // A table is removed or dropped once per table, not once per column.
      const bool per_table =
          kind == testing::DamageKind::kRemoveRow || kind == testing::DamageKind::kDropTable;
      if (per_table &&
          &column != &*std::find_if(testing::StoreColumns().begin(), testing::StoreColumns().end(),
                                    [&](const testing::StoreColumn& c) {
                                      return std::string(c.table) == column.table;
                                    })) {
        continue;
      }
      for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
        if (kind == testing::DamageKind::kDropTable && seed > 1) break;
        const std::string what = std::string(column.table) + "." + column.column + ", " +
                                 testing::DamageName(kind) + ", seed " + std::to_string(seed);
        SCOPED_TRACE(what);
        if (!DamagedStore(
                [&](sqlite3* db) { return testing::DamageStore(db, column, kind, seed); })) {
          continue;
        }
        ++trials;
        const Outcome first = Answers();
        if (!first.failed) {
          EXPECT_EQ(first.answers, expected_) << "wrong answers from a damaged store";
          ++outcomes[first.answers == expected_ ? "same answers" : "WRONG answers"];
          continue;
        }
        EXPECT_TRUE(first.message.startsWith(QStringLiteral("La copie de travail (") + store_))
            << first.message.toStdString();
        const Outcome next = Answers();
        EXPECT_FALSE(next.failed) << next.message.toStdString();
        EXPECT_EQ(next.answers, expected_) << "the next run after the damage";
        ++outcomes[next.answers == expected_ ? "failed, then right" : "failed, then WRONG"];
      }
    }
  }
  std::string summary = std::to_string(trials) + " trials:";
  for (const auto& [outcome, count] : outcomes) {
    summary += " " + outcome + " " + std::to_string(count) + ";";
  }
  std::printf("%s\n", summary.c_str());
  RecordProperty("outcomes", summary);
  EXPECT_GT(trials, 300);
}

// Two invalid dico lists sealed again on one row, as an input of the
// store-damage fuzz target once gave: together they made a valid list of
// another library, which the target took for a wrong answer. A damage that
// seals again is applied only when it comes first, and alone.
TEST_F(StoreDamageCampaign, ADamageThatSealsAgainIsAppliedOnlyFirstAndAlone) {
  // dico, invalid list sealed again, seed 1; then the same with seed 22.
  const char input[] = {8, 5, 1, 0, 8, 5, 22, 0};
  bool comparable = false;
  ASSERT_TRUE(DamagedStore([&](sqlite3* db) {
    comparable = testing::ApplyDamageInput(db, QByteArrayView(input, sizeof(input)));
    return true;
  }));
  ASSERT_TRUE(comparable);
  const Outcome first = Answers();
  if (!first.failed) {
    EXPECT_EQ(first.answers, expected_);
  }
}

}  // namespace
}  // namespace sorvane
