#include "database/working_store.h"

// The hash state on the stack, not allocated.
#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

#include <algorithm>
#include <atomic>

#include "database/article_preparer.h"
#include "database/compressed_blob.h"
#include "database/ordered_key.h"
#include "database/sealed_row.h"
#include "database/sort_key.h"
#include "database/store_dictionary.h"
#include "database/stored_text.h"
#include "database/text_index_writer.h"

namespace sorvane {
namespace {

// Articles being prepared ahead of the writer: enough that the workers
// rarely wait for it, few enough to hold little memory.
constexpr std::size_t kArticlesAhead = 256;

// What the texts are compressed with (store_dictionary.h) comes from the
// first articles of the library, held back until they are this many or
// their texts this many bytes: the dictionary of the folded texts is
// trained on theirs (some twenty times its size), the beginnings of
// contenus taken from theirs.
constexpr std::size_t kSampleArticles = 2000;
constexpr qsizetype kSampleBytes = 8 << 20;
constexpr std::size_t kDictionaryBytes = 110 << 10;

// The beginnings of this many contenus of the sample, this many bytes
// each, make the part of the prefix of every contenu that comes before its
// folded text.
constexpr std::size_t kContenuStarts = 8;
constexpr qsizetype kContenuStartBytes = 512;

// From this size on, a folded text is the whole prefix its contenu is
// compressed after.
constexpr qsizetype kFoldedPrefixAlone = qsizetype(1) << 20;

// What the contenus and the folded texts are compressed with.
struct StoreCompressors {
  StoreCompressors(QByteArray contenus, const QByteArray& folded)
      : contenu_start(std::move(contenus)), folded_text(folded) {}
  QByteArray contenu_start;
  Compressor folded_text;
};

// Compresses the texts of `article` (on the preparer's workers, or on the
// writer for the articles prepared before the dictionaries were trained):
// the contenu after the beginnings of contenus and its own folded text,
// then the folded text with its dictionary; false when there are no
// dictionaries yet.
// The contenu's part of CompressArticle.
void CompressContenu(PreparedArticle& article, const StoreCompressors& compressors) {
  if (!(article.contenu.form & kCompressedText)) {
    // A large folded text is the prefix alone: the frame then reads the
    // same after the whole prefix (compressed_blob.h), and the copy of the
    // text that joining it to the beginnings makes is spared (200 MB for an
    // article of that size).
    QByteArray joined;
    QByteArrayView prefix = article.folded.bytes;
    if (article.folded.bytes.size() < kFoldedPrefixAlone) {
      joined = compressors.contenu_start + article.folded.bytes;
      prefix = joined;
    }
    if (std::optional<QByteArray> smaller = CompressAfterPrefix(article.contenu.bytes, prefix)) {
      article.contenu.form |= kCompressedText;
      article.contenu.bytes = std::move(*smaller);
    }
  }
}

bool CompressArticle(PreparedArticle& article, const StoreCompressors* compressors) {
  if (!compressors) return false;
  CompressContenu(article, *compressors);
  CompressStoredText(article.folded, compressors->folded_text);
  return true;
}

// The tokens of a folded text not yet compressed, as textes holds it.
TextTokens TokensOfFolded(const StoredText& folded) {
  if (!(folded.form & kWideText)) return TextTokensOf(QByteArrayView(folded.bytes));
  return TextTokensOf(QStringView(reinterpret_cast<const QChar*>(folded.bytes.constData()),
                                  folded.bytes.size() / qsizetype(sizeof(QChar))));
}

// Pages of 16 KiB hold a usual contenu whole: reading it then needs no
// gathering of overflow pages into a copy.
constexpr const char* kSchema = R"sql(
PRAGMA page_size=16384;
PRAGMA journal_mode=OFF;
PRAGMA synchronous=OFF;
CREATE TABLE store_info(name TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE donnees(id INTEGER PRIMARY KEY, reference BLOB NOT NULL, numart BLOB NOT NULL,
                     seal INTEGER NOT NULL);
CREATE TABLE contenus(id INTEGER PRIMARY KEY, form INTEGER NOT NULL, contenu BLOB NOT NULL);
CREATE TABLE dico(id INTEGER PRIMARY KEY, pkey BLOB NOT NULL, mot BLOB NOT NULL,
                  seal INTEGER NOT NULL, liste_wide INTEGER NOT NULL, liste BLOB NOT NULL);
CREATE TABLE parametres(id INTEGER PRIMARY KEY, nbarticles BLOB NOT NULL);
BEGIN;
)sql";

constexpr const char* kIndexes = R"sql(
CREATE INDEX donnees_primarykey ON donnees(reference, numart, id, seal);
CREATE INDEX dico_primarykey ON dico(pkey, mot, id, seal);
CREATE INDEX dico_rows ON dico(liste_wide);
)sql";

class StoreWriter : public LibrarySink {
 public:
  explicit StoreWriter(SqliteDb& db)
      : db_(db),
        texts_(db),
        preparer_(ArticlePreparer::WorkersForThisMachine(), kArticlesAhead,
                  [this](PreparedArticle& article) {
                    // A large article is compressed by the writer, before
                    // its tokens are made (WriteRows).
                    if (article.tokens_left) return false;
                    return CompressArticle(article, ready_.load(std::memory_order_acquire));
                  }) {}

  Status Prepare() {
    Status s = texts_.Prepare();
    if (!s.ok()) return s;
    s = article_.Prepare(db_.get(),
                         "INSERT INTO donnees(id, reference, numart, seal) VALUES(?1, ?2, ?3, ?4)");
    if (!s.ok()) return s;
    s = contenu_.Prepare(db_.get(), "INSERT INTO contenus(id, form, contenu) VALUES(?1, ?2, ?3)");
    if (!s.ok()) return s;
    s = word_.Prepare(db_.get(),
                      "INSERT INTO dico(id, pkey, mot, seal, liste_wide, liste) "
                      "VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    if (!s.ok()) return s;
    return parameter_.Prepare(db_.get(), "INSERT INTO parametres(id, nbarticles) VALUES(?1, ?2)");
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

  Status AddArticleWin1252(const QString& reference, const QString& numart,
                           QByteArray contenu) override {
    if (preparer_.pending() == preparer_.capacity()) {
      const Status s = WriteOldest();
      if (!s.ok()) return s;
    }
    preparer_.Add(reference, numart, std::move(contenu));
    return Status::Ok();
  }

  // Writes the rows of every article handed over.
  Status WriteArticles() {
    while (preparer_.pending() > 0) {
      const Status s = WriteOldest();
      if (!s.ok()) return s;
    }
    // A library smaller than the sample: its articles are the sample.
    if (!compressors_ && !held_.empty()) return TrainAndWriteHeld();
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
    // The dico rows follow every article.
    if (shape_.words == 0) texts_.EndOfArticles();
    const std::int64_t id = ++shape_.words;
    const QByteArray pkey = OrderedKeyBytes(PrimaryForm(mot));
    const QByteArray word = OrderedKeyBytes(mot);
    word_.BindInt(1, id);
    word_.BindBlobUnowned(2, pkey);
    word_.BindBlobUnowned(3, word);
    word_.BindInt(4, KeysSeal(id, pkey, word));
    const StoredText list = EncodeStoredList(liste);
    word_.BindInt(5, list.form);
    const QByteArray sealed = SealRowBlob(list.bytes, RowSeed({id, list.form}));
    word_.BindBlobUnowned(6, sealed);
    return Run(word_);
  }

  Status AddParameter(const QString& nbarticles) override {
    const Status s = WriteArticles();
    if (!s.ok()) return s;
    const std::int64_t id = ++shape_.parameters;
    parameter_.BindInt(1, id);
    const QByteArray sealed = SealRowBlob(Utf16BigEndian(nbarticles), RowSeed({id}));
    parameter_.BindBlobUnowned(2, sealed);
    return Run(parameter_);
  }

  // True once writing a row into the store failed.
  bool failed() const { return failed_; }
  const StoreShape& shape() const { return shape_; }

 private:
  Status WriteOldest() {
    PreparedArticle article = preparer_.TakeOldest();
    if (compressors_) return WriteRows(std::move(article));
    sample_bytes_ += article.contenu.bytes.size() + article.folded.bytes.size();
    held_.push_back(std::move(article));
    if (held_.size() < kSampleArticles && sample_bytes_ < kSampleBytes) return Status::Ok();
    return TrainAndWriteHeld();
  }

  // Trains the dictionaries on the articles held, writes them, hands them
  // to the workers, then writes the articles held.
  Status TrainAndWriteHeld() {
    // The samples end at kSampleBytes: a large article is not joined whole
    // to the others for the training.
    std::vector<QByteArrayView> folded;
    qsizetype room = kSampleBytes;
    for (const PreparedArticle& article : held_) {
      if (room == 0) break;
      const QByteArrayView bytes(article.folded.bytes);
      folded.push_back(bytes.first(std::min(bytes.size(), room)));
      room -= folded.back().size();
    }
    QByteArray contenu_start;
    const std::size_t every = std::max<std::size_t>(1, held_.size() / kContenuStarts);
    for (std::size_t n = 0; n < held_.size(); n += every) {
      contenu_start += held_[n].contenu.bytes.left(kContenuStartBytes);
    }
    const QByteArray folded_dictionary = TrainDictionary(folded, kDictionaryBytes);
    Status s = texts_.AddDictionary(QString::fromUtf16(kContenuDictionary), contenu_start);
    if (s.ok()) s = texts_.AddDictionary(QString::fromUtf16(kFoldedDictionary), folded_dictionary);
    if (!s.ok()) {
      failed_ = true;
      return s;
    }
    compressors_ = std::make_unique<StoreCompressors>(contenu_start, folded_dictionary);
    ready_.store(compressors_.get(), std::memory_order_release);
    std::vector<PreparedArticle> held = std::move(held_);
    held_.clear();
    for (PreparedArticle& article : held) {
      s = WriteRows(std::move(article));
      if (!s.ok()) return s;
    }
    return Status::Ok();
  }

  Status WriteRows(PreparedArticle article) {
    const std::int64_t id = ++shape_.articles;
    if (article.tokens_left) {
      // A large text: its contenu compressed first, then its tokens made
      // and handed over, then the text compressed.
      CompressContenu(article, *compressors_);
      texts_.AddTokens(id, TokensOfFolded(article.folded));
      CompressStoredText(article.folded, compressors_->folded_text);
    } else {
      texts_.AddTokens(id, std::move(article.tokens));
      if (!article.finished) CompressArticle(article, compressors_.get());
    }
    QByteArray reference_bytes = Utf16BigEndian(article.reference);
    QByteArray numart_bytes = Utf16BigEndian(article.numart);
    article_.BindInt(1, id);
    article_.BindBlobUnowned(2, reference_bytes);
    article_.BindBlobUnowned(3, numart_bytes);
    article_.BindInt(4, KeysSeal(id, reference_bytes, numart_bytes));
    Status s = Run(article_);
    if (!s.ok()) return s;
    contenu_.BindInt(1, id);
    contenu_.BindInt(2, article.contenu.form);
    const QByteArray contenu =
        SealRowBlob(article.contenu.bytes, RowSeed({id, article.contenu.form}));
    contenu_.BindBlobUnowned(3, contenu);
    s = Run(contenu_);
    if (!s.ok()) return s;
    s = texts_.AddArticle(id, article.reference, article.numart, std::move(reference_bytes),
                          std::move(numart_bytes), article.folded);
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
  // Made once the sample is in; the workers read it through ready_. Both
  // outlive the preparer's workers.
  std::unique_ptr<StoreCompressors> compressors_;
  std::atomic<const StoreCompressors*> ready_{nullptr};
  std::vector<PreparedArticle> held_;
  qsizetype sample_bytes_ = 0;
  ArticlePreparer preparer_;
  StoreShape shape_;
  bool failed_ = false;
};

constexpr const char16_t kSealRow[] = u"seal";

QString SealOfRows(const std::map<QString, QString>& rows) {
  XXH3_state_t state;
  XXH3_64bits_reset(&state);
  for (const auto& [name, value] : rows) {
    for (const QString* text : {&name, &value}) {
      const std::int64_t size = text->size();
      XXH3_64bits_update(&state, &size, sizeof(size));
      XXH3_64bits_update(&state, text->constData(), std::size_t(size) * sizeof(QChar));
    }
  }
  return QString::number(XXH3_64bits_digest(&state), 16);
}

const QString kShapeNames[] = {QStringLiteral("shape.articles"), QStringLiteral("shape.words"),
                               QStringLiteral("shape.parameters")};

// The rows of store_info for `stamp` and `shape`, with the seal of them all.
std::map<QString, QString> InfoRows(const StoreStamp& stamp, const StoreShape& shape) {
  std::map<QString, QString> rows = stamp;
  rows[kShapeNames[0]] = QString::number(shape.articles);
  rows[kShapeNames[1]] = QString::number(shape.words);
  rows[kShapeNames[2]] = QString::number(shape.parameters);
  rows[QString::fromUtf16(kSealRow)] = SealOfRows(rows);
  return rows;
}

}  // namespace

Status BuildWorkingStore(SqliteDb& db, const std::function<Status(LibrarySink&)>& fill,
                         const StoreStamp& stamp, bool* store_at_fault) {
  bool ignored;
  bool& at_fault = store_at_fault ? *store_at_fault : ignored;
  at_fault = true;
  Status s = db.Exec(kSchema);
  if (!s.ok()) return s;
  StoreShape shape;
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
    shape = writer.shape();
  }
  at_fault = true;
  s = db.Exec(kIndexes);
  if (!s.ok()) return s;
  SqliteStatement info;
  s = info.Prepare(db.get(), "INSERT INTO store_info(name, value) VALUES(?1, ?2)");
  if (!s.ok()) return s;
  for (const auto& [name, value] : InfoRows(stamp, shape)) {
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

std::optional<StoreInfo> ReadStoreInfo(SqliteDb& db) {
  std::map<QString, QString> rows;
  SqliteStatement read;
  if (!read.Prepare(db.get(), "SELECT name, value FROM store_info").ok()) return std::nullopt;
  int rc;
  while ((rc = read.Step()) == SQLITE_ROW) {
    const auto* name = static_cast<const char16_t*>(sqlite3_column_text16(read.get(), 0));
    const int name_size = sqlite3_column_bytes16(read.get(), 0);
    const auto* value = static_cast<const char16_t*>(sqlite3_column_text16(read.get(), 1));
    const int value_size = sqlite3_column_bytes16(read.get(), 1);
    rows[QString::fromUtf16(name, name_size / 2)] = QString::fromUtf16(value, value_size / 2);
  }
  if (rc != SQLITE_DONE) return std::nullopt;
  const auto seal = rows.find(QString::fromUtf16(kSealRow));
  if (seal == rows.end()) return std::nullopt;
  const QString sealed = seal->second;
  rows.erase(seal);
  if (SealOfRows(rows) != sealed) return std::nullopt;
  StoreInfo info;
  std::int64_t* counts[] = {&info.shape.articles, &info.shape.words, &info.shape.parameters};
  for (int i = 0; i < 3; ++i) {
    const auto count = rows.find(kShapeNames[i]);
    bool ok = false;
    if (count != rows.end()) *counts[i] = count->second.toLongLong(&ok);
    if (!ok || *counts[i] < 0) return std::nullopt;
    rows.erase(count);
  }
  info.stamp = std::move(rows);
  return info;
}

StoreStamp ReadStoreStamp(SqliteDb& db) {
  std::optional<StoreInfo> info = ReadStoreInfo(db);
  return info ? info->stamp : StoreStamp();
}

}  // namespace sorvane
