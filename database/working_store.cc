#include "database/working_store.h"


#include "database/article_preparer.h"
#include "database/sort_key.h"
#include "database/stored_text.h"
#include "database/text_index_writer.h"

namespace sorvane {
namespace {

// Articles being prepared ahead of the writer: enough that the workers
// rarely wait for it, few enough to hold little memory.
constexpr std::size_t kArticlesAhead = 256;

// Pages of 16 KiB hold a usual contenu whole: reading it then needs no
// gathering of overflow pages into a copy.
constexpr const char* kSchema = R"sql(
PRAGMA page_size=16384;
PRAGMA journal_mode=OFF;
PRAGMA synchronous=OFF;
PRAGMA temp_store=FILE;
CREATE TABLE store_info(name TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE donnees(id INTEGER PRIMARY KEY, reference BLOB NOT NULL, numart BLOB NOT NULL);
CREATE TABLE contenus(id INTEGER PRIMARY KEY, form INTEGER NOT NULL, contenu BLOB NOT NULL);
CREATE TABLE dico(id INTEGER PRIMARY KEY, pkey BLOB NOT NULL, mot BLOB NOT NULL,
                  liste_wide INTEGER NOT NULL, liste BLOB NOT NULL);
CREATE TABLE parametres(id INTEGER PRIMARY KEY, nbarticles BLOB NOT NULL);
BEGIN;
)sql";

constexpr const char* kIndexes = R"sql(
CREATE INDEX donnees_primarykey ON donnees(reference, numart);
CREATE INDEX dico_primarykey ON dico(pkey, mot);
)sql";

class StoreWriter : public LibrarySink {
 public:
  explicit StoreWriter(SqliteDb& db)
      : db_(db),
        texts_(db),
        preparer_(ArticlePreparer::WorkersForThisMachine(), kArticlesAhead) {}

  Status Prepare() {
    Status s = texts_.Prepare();
    if (!s.ok()) return s;
    s = article_.Prepare(db_.get(),
                                "INSERT INTO donnees(reference, numart) VALUES(?1, ?2)");
    if (!s.ok()) return s;
    s = contenu_.Prepare(db_.get(),
                         "INSERT INTO contenus(id, form, contenu) VALUES(last_insert_rowid(), ?1, ?2)");
    if (!s.ok()) return s;
    s = word_.Prepare(db_.get(),
                      "INSERT INTO dico(pkey, mot, liste_wide, liste) VALUES(?1, ?2, ?3, ?4)");
    if (!s.ok()) return s;
    return parameter_.Prepare(db_.get(), "INSERT INTO parametres(nbarticles) VALUES(?1)");
  }

  // The article's rows are written once it is prepared, in the order the
  // articles came: a failure to write one is returned by a later call.
  Status AddArticle(const QString& reference, const QString& numart,
                    const QString& contenu) override {
    if (preparer_.pending() == preparer_.capacity()) {
      const Status s = WriteOldest();
      if (!s.ok()) return s;
    }
    preparer_.Add(reference, numart, contenu);
    return Status::Ok();
  }

  // Writes the rows of every article handed over.
  Status WriteArticles() {
    while (preparer_.pending() > 0) {
      const Status s = WriteOldest();
      if (!s.ok()) return s;
    }
    return Status::Ok();
  }

  // Writes what is built once every row is in.
  Status Finish() {
    Status s = WriteArticles();
    if (!s.ok()) return s;
    s = texts_.Finish();
    if (!s.ok()) failed_ = true;
    return s;
  }

  Status AddWord(const QString& mot, const QString& liste) override {
    const Status s = WriteArticles();
    if (!s.ok()) return s;
    word_.BindBlob(1, Utf16BigEndian(PrimaryForm(mot)));
    word_.BindBlob(2, Utf16BigEndian(mot));
    const StoredText list = EncodeStoredText(liste);
    word_.BindInt(3, list.form);
    word_.BindBlob(4, list.bytes);
    return Run(word_);
  }

  Status AddParameter(const QString& nbarticles) override {
    const Status s = WriteArticles();
    if (!s.ok()) return s;
    parameter_.BindBlob(1, Utf16BigEndian(nbarticles));
    return Run(parameter_);
  }

  // True once writing a row into the store failed.
  bool failed() const { return failed_; }

 private:
  Status WriteOldest() {
    PreparedArticle article = preparer_.TakeOldest();
    QByteArray reference_bytes = Utf16BigEndian(article.reference);
    QByteArray numart_bytes = Utf16BigEndian(article.numart);
    article_.BindBlobUnowned(1, reference_bytes);
    article_.BindBlobUnowned(2, numart_bytes);
    Status s = Run(article_);
    if (!s.ok()) return s;
    const std::int64_t id = sqlite3_last_insert_rowid(db_.get());
    contenu_.BindInt(1, article.contenu.form);
    contenu_.BindBlobUnowned(2, article.contenu.bytes);
    s = Run(contenu_);
    if (!s.ok()) return s;
    s = texts_.AddArticle(id, article.reference, article.numart, std::move(reference_bytes),
                          std::move(numart_bytes), article.text,
                          std::move(article.tokens));
    if (!s.ok()) failed_ = true;
    return s;
  }

  Status Run(SqliteStatement& statement) {
    const int rc = statement.Step();
    statement.Reset();
    if (rc != SQLITE_DONE) {
      failed_ = true;
      return Status::Error(db_.ErrorMessage());
    }
    return Status::Ok();
  }

  SqliteDb& db_;
  SqliteStatement article_, contenu_, word_, parameter_;
  TextIndexWriter texts_;
  ArticlePreparer preparer_;
  bool failed_ = false;
};

}  // namespace

Status BuildWorkingStore(SqliteDb& db, const std::function<Status(LibrarySink&)>& fill,
                         const StoreStamp& stamp, bool* store_at_fault) {
  bool ignored;
  bool& at_fault = store_at_fault ? *store_at_fault : ignored;
  at_fault = true;
  Status s = db.Exec(kSchema);
  if (!s.ok()) return s;
  {
    StoreWriter writer(db);
    s = writer.Prepare();
    if (!s.ok()) return s;
    s = fill(writer);
    if (!s.ok()) {
      // A row still waiting may fail in turn: then the store is at fault.
      if (!writer.failed()) (void)writer.WriteArticles();
      at_fault = writer.failed();
      return s;
    }
    s = writer.Finish();
    if (!s.ok()) return s;
  }
  at_fault = true;
  s = db.Exec(kIndexes);
  if (!s.ok()) return s;
  SqliteStatement info;
  s = info.Prepare(db.get(), "INSERT INTO store_info(name, value) VALUES(?1, ?2)");
  if (!s.ok()) return s;
  for (const auto& [name, value] : stamp) {
    info.BindText(1, name);
    info.BindText(2, value);
    const int rc = info.Step();
    info.Reset();
    if (rc != SQLITE_DONE) return Status::Error(db.ErrorMessage());
  }
  info.Finalize();
  s = db.Exec("COMMIT; PRAGMA optimize;");
  return s;
}

StoreStamp ReadStoreStamp(SqliteDb& db) {
  StoreStamp stamp;
  SqliteStatement read;
  if (!read.Prepare(db.get(), "SELECT name, value FROM store_info").ok()) return {};
  int rc;
  while ((rc = read.Step()) == SQLITE_ROW) {
    const auto* name = static_cast<const char16_t*>(sqlite3_column_text16(read.get(), 0));
    const int name_size = sqlite3_column_bytes16(read.get(), 0);
    const auto* value = static_cast<const char16_t*>(sqlite3_column_text16(read.get(), 1));
    const int value_size = sqlite3_column_bytes16(read.get(), 1);
    stamp[QString::fromUtf16(name, name_size / 2)] = QString::fromUtf16(value, value_size / 2);
  }
  if (rc != SQLITE_DONE) return {};
  return stamp;
}

}  // namespace sorvane
