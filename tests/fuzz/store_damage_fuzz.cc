// A valid working store damaged as the input says, then searched and read
// whole: the run fails cleanly (RunTimeError) or gives a fresh store's
// answers. A crash, a hang, or other answers from a run that succeeds fail.
//
// The input is a list of damages of 4 bytes each (at most 6): the column,
// the kind, and a seed that picks the row and the place
// (tests/support/store_damage.h). A damage whose kind byte is 0xFF instead
// replaces a list of walks or positions, or a dico list in its compact form,
// with the rest of the input, sealed again: a list the validation of the
// reader must take or refuse whole;
// such a store is not compared with a fresh one, since it may hold another
// valid library.
#include <QByteArray>
#include <QTemporaryDir>
#include <cstring>
#include <memory>

#include "base/run_time_error.h"
#include "database/sealed_row.h"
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

// Replaces a list of walks or positions, picked by `pick`, with `payload`,
// sealed as the writer seals it.
void ReplaceList(sqlite3* db, std::uint8_t pick, QByteArrayView payload) {
  // 0: a list of positions, 1: a walk, 2: a dico list in its compact form.
  const int which = pick % 3;
  const char* const kRead[] = {
      "SELECT rowid, id, 0 FROM positions ORDER BY rowid LIMIT 1 OFFSET ?1",
      "SELECT rowid, name, records FROM walks ORDER BY rowid LIMIT 1 OFFSET ?1",
      "SELECT rowid, id, 4 FROM dico ORDER BY rowid LIMIT 1 OFFSET ?1"};
  const char* const kWrite[] = {"UPDATE positions SET list = ?1 WHERE rowid = ?2",
                                "UPDATE walks SET keys = ?1 WHERE rowid = ?2",
                                "UPDATE dico SET liste_wide = 4, liste = ?1 WHERE rowid = ?2"};
  sqlite3_stmt* read = nullptr;
  sqlite3_prepare_v2(db, kRead[which], -1, &read, nullptr);
  sqlite3_bind_int(read, 1, pick / 3);
  if (sqlite3_step(read) != SQLITE_ROW) {
    sqlite3_finalize(read);
    return;
  }
  const std::int64_t rowid = sqlite3_column_int64(read, 0);
  const std::int64_t key = sqlite3_column_int64(read, 1);
  const QString name =
      QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(read, 1)));
  const std::int64_t records = sqlite3_column_int64(read, 2);
  sqlite3_finalize(read);
  const QByteArray sealed = SealRowBlob(payload, which == 1   ? RowSeed({NameValue(name), records})
                                                 : which == 2 ? RowSeed({key, records})
                                                              : RowSeed({key}));
  sqlite3_stmt* write = nullptr;
  sqlite3_prepare_v2(db, kWrite[which], -1, &write, nullptr);
  static const char kNone = 0;
  sqlite3_bind_blob(write, 1, sealed.isEmpty() ? &kNone : sealed.constData(), int(sealed.size()),
                    SQLITE_TRANSIENT);
  sqlite3_bind_int64(write, 2, rowid);
  sqlite3_step(write);
  sqlite3_finalize(write);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Fresh& fresh = FreshStore();
  std::shared_ptr<SqliteDb> db = Load(fresh.image);
  const auto& columns = testing::StoreColumns();
  bool comparable = true;
  for (std::size_t at = 0, damages = 0; at + 4 <= size && damages < 6; at += 4, ++damages) {
    if (data[at + 1] == 0xFF) {
      ReplaceList(db->get(), data[at], QByteArrayView(data + at + 2, qsizetype(size - at - 2)));
      comparable = false;
      break;
    }
    const testing::StoreColumn& column = columns[data[at] % columns.size()];
    const testing::DamageKind kind =
        testing::kAllDamageKinds[data[at + 1] % std::size(testing::kAllDamageKinds)];
    const std::uint32_t seed = std::uint32_t(data[at + 2]) | std::uint32_t(data[at + 3]) << 8;
    testing::DamageStore(db->get(), column, kind, seed);
  }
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
