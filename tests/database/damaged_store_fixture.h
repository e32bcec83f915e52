// The fixture of the damage campaigns: a library written to a scratch
// folder, its working store built once and kept as it was (its bytes and
// answers), and one run over the library as the damage left it.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "base/run_time_error.h"
#include "database/article_database.h"
#include "database/sqlite_library.h"
#include "tests/support/store_damage.h"

namespace sorvane::testing {

class DamagedStoreTest : public ::testing::Test {
 protected:
  // What a run reads of a library (AllAnswers, SearchAnswers).
  using Reading = QStringList (*)(ArticleLibrary& library, const QString& scratch);

  struct Outcome {
    bool failed = false;
    QString message;
    QStringList answers;
  };

  // Writes `rows` as the library, builds its store, and keeps the store's
  // bytes and the answers of `reading` over it.
  void Prepare(const LibraryRows& rows, Reading reading) {
    reading_ = reading;
    ASSERT_TRUE(scratch_.isValid());
    source_ = scratch_.filePath("talvena.dat");
    ASSERT_TRUE(WriteSqliteLibrary(source_, rows).ok());
    const Outcome fresh = Answers();
    ASSERT_FALSE(fresh.failed) << fresh.message.toStdString();
    expected_ = fresh.answers;
    const QStringList stores = QDir(cache()).entryList({"*.store"}, QDir::Files);
    ASSERT_EQ(stores.size(), 1);
    store_ = QDir(cache()).filePath(stores[0]);
    QFile file(store_);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    pristine_ = file.readAll();
  }

  QString cache() const { return scratch_.filePath("cache"); }

  // One run: the library opened and read.
  Outcome Answers() {
    Outcome outcome;
    auto library = OpenArticleDatabase(source_, {cache()});
    if (!library.ok()) return {true, library.status().message(), {}};
    try {
      outcome.answers = reading_(*library.value(), scratch_.path());
    } catch (const RunTimeError& error) {
      return {true, error.message(), {}};
    }
    return outcome;
  }

  QTemporaryDir scratch_;
  QString source_, store_;
  QByteArray pristine_;
  QStringList expected_;

 private:
  Reading reading_ = nullptr;
};

}  // namespace sorvane::testing
