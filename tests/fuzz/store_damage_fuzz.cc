// A valid working store damaged as the input says, then searched and read
// whole: the run fails cleanly (RunTimeError) or gives a fresh store's
// answers. A crash, a hang, or other answers from a run that succeeds fail.
//
// The input is a list of damages (ApplyDamageInput in
// tests/support/store_damage.h): a list replaced with the rest of the input
// and sealed again is one the validation of the reader must take or refuse
// whole; such a store is not compared with a fresh one, since it may hold
// another valid library. A damage that seals again counts only first and
// alone, so that two of them never make a valid list of another library.
#include <QByteArray>
#include <QTemporaryDir>
#include <cstring>
#include <memory>

#include "base/run_time_error.h"
#include "database/store_cache.h"
#include "database/store_library.h"
#include "tests/support/fuzz_harness.h"
#include "tests/support/store_damage.h"

namespace {

using namespace sorvane;

// Where the searches write their result files: a folder in memory when the
// system has one, since writing a result file waits for the disk.
QString ResultFolder() {
  static const QString folder = [] {
    static QTemporaryDir in_memory(QStringLiteral("/dev/shm/sorvane-fuzz-XXXXXX"));
    return in_memory.isValid() ? in_memory.path() : fuzz::ScratchFolder();
  }();
  return folder;
}

// The store as its bytes, built once, and the answers of a fresh copy.
struct Fresh {
  QByteArray image;
  QStringList answers;
};

std::shared_ptr<SqliteDb> Load(const QByteArray& image) {
  auto db = std::make_shared<SqliteDb>();
  if (!db->Open(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE).ok()) {
    fuzz::Fail("no store in memory", QString());
  }
  auto* bytes = static_cast<unsigned char*>(sqlite3_malloc64(sqlite3_uint64(image.size())));
  std::memcpy(bytes, image.constData(), size_t(image.size()));
  if (sqlite3_deserialize(db->get(), "main", bytes, image.size(), image.size(),
                          SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) !=
      SQLITE_OK) {
    fuzz::Fail("cannot load the store", db->ErrorMessage());
  }
  return db;
}

const Fresh& FreshStore() {
  static const Fresh fresh = [] {
    const LibraryRows rows = testing::DamageLibraryRows();
    auto built = BuildStoreInMemory([&rows](LibrarySink& sink) {
      for (const ArticleRow& row : *rows.donnees) {
        if (Status s = sink.AddArticle(row.reference, row.numart, row.contenu); !s.ok()) return s;
      }
      for (const WordRow& row : *rows.dico) {
        if (Status s = sink.AddWord(row.mot, row.liste.value_or(QString())); !s.ok()) return s;
      }
      return sink.AddParameter(rows.parametres->front());
    });
    if (!built.ok()) fuzz::Fail("cannot build the store", built.status().message());
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(built.value()->get(), "main", &size, 0);
    Fresh made{QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size)), {}};
    sqlite3_free(bytes);
    StoreLibrary library(Load(made.image));
    made.answers = testing::AllAnswers(library, ResultFolder());
    return made;
  }();
  return fresh;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Fresh& fresh = FreshStore();
  std::shared_ptr<SqliteDb> db = Load(fresh.image);
  const bool comparable = testing::ApplyDamageInput(
      db->get(), QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
  QStringList answers;
  try {
    StoreLibrary library(db);
    answers = testing::AllAnswers(library, ResultFolder());
  } catch (const RunTimeError&) {
    return 0;  // a clean failure
  }
  if (comparable && answers != fresh.answers) {
    fuzz::Fail("a damaged store answered wrongly", answers.join(u'\n'));
  }
  return 0;
}
