/*
 * Builds the text index of a working store: folded texts, word position lists, refs and walks.
 * Prepare creates the tables and statements and must come first. AddArticle then writes a text's
 * row at once but only remembers the article's keys, while AddTokens feeds the position builder.
 * Finish writes what depends on the whole library: position lists and vocabulary, then the refs,
 * then the walks in their orders. Blobs are sealed with a seed made from their row's other values,
 * which StoreTexts rebuilds when reading, so a change to a seed, a name or a layout here has to be
 * matched there.
 */
#include "database/text_index_writer.h"

#include <QDir>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/system_file_name.h"
#include "base/temp_folder.h"
#include "base/win1252.h"
#include "database/sealed_row.h"
#include "database/sort_key.h"
#include "database/text_index_format.h"
#include "engine/article_key.h"
#include "text/phrase_match.h"
#include "text/rtf_reader.h"

namespace sorvane {
namespace {

// The id of positions is a word's rank in the vocabulary, from 0, whereas the id of textes is the
// article's.
constexpr const char* kTables = R"sql(
CREATE TABLE textes(id INTEGER PRIMARY KEY, form INTEGER NOT NULL, folded BLOB NOT NULL);
CREATE TABLE dictionaries(name TEXT PRIMARY KEY, bytes BLOB NOT NULL);
CREATE TABLE walks(name TEXT PRIMARY KEY, records INTEGER NOT NULL, keys BLOB NOT NULL);
CREATE TABLE positions(id INTEGER PRIMARY KEY, list BLOB NOT NULL);
CREATE TABLE vocabulary(name TEXT PRIMARY KEY, bytes BLOB NOT NULL);
)sql";

// The folder of the store's file, where the build's temporary file goes
// (the disk that is to hold the store, a folder of the user's alone); the
// user's own temporary folder for a store in memory, or the system's when
// the user has none (the file is made there without a name, or under one
// of its own made exclusively and removed at once: no file of another can
// take its place).
QString SpillFolderOf(SqliteDb& db) {
  // SQLite gives a null or an empty name for a store without a file; both leave `path` empty, so
  // no slash is found.
  const char* file = sqlite3_db_filename(db.get(), "main");
  const QByteArray path = file ? QByteArray(file) : QByteArray();
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) {
    const QString own = TempFolder();
    return own.isEmpty() ? QDir::tempPath() : own;
  }
  // For a file directly under the root, left(0) would be empty, hence the explicit "/".
  return FileNameFromSystem(slash == 0 ? QByteArray("/") : path.left(slash));
}

}  // namespace

namespace {

// Folds first, then tries one byte per character, in a buffer sized for exactly that. When a
// character has no byte, the partly filled buffer is dropped and the folded UTF-16 is kept
// instead.
IndexedText IndexedTextOfDisplayed(QString folded) {
  IndexedText text;
  FoldCaseInPlace(folded);
  text.narrow = QByteArray(folded.size(), Qt::Uninitialized);
  if (!EncodeWin1252Exactly(folded, text.narrow.data())) {
    text.wide = true;
    text.narrow = QByteArray();
    text.units = std::move(folded);
  }
  return text;
}

}  // namespace

IndexedText IndexedTextOf(const QString& contenu) {
  return IndexedTextOfDisplayed(RtfDisplayedText(QStringView(contenu)));
}

IndexedText IndexedTextOfWin1252(QByteArrayView contenu) {
  // Read and folded as bytes where every character has one: the text's
  // characters, twice its bytes, are never made.
  if (std::optional<QByteArray> displayed = RtfDisplayedWin1252(contenu)) {
    // When folding in bytes fails, the text is read again from `contenu`, not from `displayed`,
    // which may already be altered.
    if (FoldCaseWin1252InPlace(*displayed)) {
      IndexedText text;
      text.narrow = std::move(*displayed);
      return text;
    }
  }
  return IndexedTextOfDisplayed(RtfDisplayedText(contenu));
}

// Wide units are copied in the machine's order, unlike the big-endian UTF-16 of EncodeStoredText,
// because StoreTexts::Text views the bytes directly as char16_t. Three units give six bytes.
StoredText FoldedStoredText(IndexedText text) {
  if (!text.wide) return {0, std::move(text.narrow)};
  return {kWideText, QByteArray(reinterpret_cast<const char*>(text.units.constData()),
                                text.units.size() * qsizetype(sizeof(QChar)))};
}

TextIndexWriter::TextIndexWriter(SqliteDb& db) : db_(db) {}
TextIndexWriter::~TextIndexWriter() = default;

// The tables are created before the INSERTs are prepared, since SQLite compiles a statement
// against the existing schema. AddTokens needs the builder made at the end.
Status TextIndexWriter::Prepare() {
  Status s = db_.Exec(kTables);
  if (!s.ok()) return s;
  s = text_.Prepare(db_.get(), "INSERT INTO textes(id, form, folded) VALUES(?1, ?2, ?3)");
  if (!s.ok()) return s;
  s = dictionary_.Prepare(db_.get(), "INSERT INTO dictionaries(name, bytes) VALUES(?1, ?2)");
  if (!s.ok()) return s;
  s = walk_.Prepare(db_.get(), "INSERT INTO walks(name, records, keys) VALUES(?1, ?2, ?3)");
  if (!s.ok()) return s;
  s = position_.Prepare(db_.get(), "INSERT INTO positions(id, list) VALUES(?1, ?2)");
  if (!s.ok()) return s;
  s = vocabulary_.Prepare(db_.get(), "INSERT INTO vocabulary(name, bytes) VALUES(?1, ?2)");
  if (!s.ok()) return s;
  positions_ = std::make_unique<PositionListBuilder>(SpillFolderOf(db_));
  return Status::Ok();
}

void TextIndexWriter::AddTokens(std::int64_t id, TextTokens tokens) {
  positions_->Add(std::uint32_t(id), std::move(tokens));
}

Status TextIndexWriter::AddArticle(std::int64_t id, const QString& reference, const QString& numart,
                                   QByteArray reference_bytes, QByteArray numart_bytes,
                                   const StoredText& folded) {
  const std::uint32_t article = std::uint32_t(id);
  text_.BindInt(1, id);
  // The form is stored as given and also seeds the seal, so any compression of `folded` has to be
  // done before this call.
  text_.BindInt(2, folded.form);
  const QByteArray sealed = SealRowBlob(folded.bytes, RowSeed({id, folded.form}));
  // The statement only borrows these bytes: `sealed` has to live until the step is done.
  text_.BindBlobUnowned(3, sealed);
  const int rc = text_.Step();
  text_.Reset();
  if (rc != SQLITE_DONE) return Status::Error(db_.ErrorMessage());

  // Keys are located by offset because stored_keys_ may move as it grows. With a référence of 4
  // bytes and a numart of 12, the first record starts at 0, its numart at 4, and the next record
  // at 16.
  Record record{stored_keys_.size(),
                std::uint32_t(reference_bytes.size()),
                std::uint32_t(numart_bytes.size()),
                article,
                SlotOfRecord(reference, numart),
                std::int8_t(CategoryIndexOfCode(reference)),
                false,
                {}};
  stored_keys_.append(reference_bytes.constData(), std::size_t(reference_bytes.size()));
  stored_keys_.append(numart_bytes.constData(), std::size_t(numart_bytes.size()));
  // A record without a key stays in records_: walks count it but hold no characters for it.
  if (const std::optional<QString> key = MakeArticleKey(reference, numart)) {
    record.has_key = true;
    std::memcpy(record.key, key->constData(), sizeof(record.key));
  }
  records_.push_back(record);
  return Status::Ok();
}

Status TextIndexWriter::AddDictionary(const QString& name, const QByteArray& dictionary) {
  dictionary_.BindText(1, name);
  dictionary_.BindBlob(2, SealRowBlob(dictionary, RowSeed({NameValue(name)})));
  const int rc = dictionary_.Step();
  dictionary_.Reset();
  return rc == SQLITE_DONE ? Status::Ok() : Status::Error(db_.ErrorMessage());
}

// `records` counts the records, not the keys: three records, one without a key, give records = 3
// and 16 bytes (two keys of four UTF-16 units). The reader accepts fewer keys than records, never
// more.
Status TextIndexWriter::WriteWalk(const QString& name, const std::vector<const Record*>& records) {
  std::vector<char16_t> keys;
  keys.reserve(records.size() * 4);
  for (const Record* record : records) {
    if (record->has_key) keys.insert(keys.end(), record->key, record->key + 4);
  }
  return WriteWalkRow(name, std::int64_t(records.size()),
                      QByteArray::fromRawData(reinterpret_cast<const char*>(keys.data()),
                                              qsizetype(keys.size() * sizeof(char16_t))));
}

Status TextIndexWriter::WriteWalkRow(const QString& name, std::int64_t records,
                                     const QByteArray& bytes) {
  walk_.BindText(1, name);
  walk_.BindInt(2, records);
  walk_.BindBlob(3, SealRowBlob(bytes, RowSeed({NameValue(name), records})));
  const int rc = walk_.Step();
  walk_.Reset();
  return rc == SQLITE_DONE ? Status::Ok() : Status::Error(db_.ErrorMessage());
}

// Writes one row per word as the builder hands it over, and gathers the vocabulary alongside.
// Words "ab" and "cd" give the lists 0 and 1, the blob "ab\0cd\0" and two sizes in the same order.
Status TextIndexWriter::WritePositions() {
  const auto run = [this](SqliteStatement& statement) {
    const int rc = statement.Step();
    statement.Reset();
    return rc == SQLITE_DONE ? Status::Ok() : Status::Error(db_.ErrorMessage());
  };
  std::string words;
  std::vector<std::uint32_t> sizes;
  Status s = positions_->Finish([&](std::string_view word, std::string_view list) {
    const std::int64_t n = std::int64_t(sizes.size());
    words += word;
    words.push_back('\0');
    // The size is that of the list before sealing, which the reader compares with the opened list.
    sizes.push_back(std::uint32_t(list.size()));
    position_.BindInt(1, n);
    position_.BindBlob(
        2, SealRowBlob(QByteArrayView(list.data(), qsizetype(list.size())), RowSeed({n})));
    return run(position_);
  });
  // Taken before the builder is released; the release comes before the status check, so it happens
  // on failure too.
  const std::vector<std::uint32_t> by_end = positions_->TakeByEnd();
  positions_.reset();
  if (!s.ok()) return s;
  const auto bytes_of = [](const std::vector<std::uint32_t>& numbers) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(numbers.data()),
                                   qsizetype(numbers.size() * sizeof(std::uint32_t)));
  };
  // These arrays borrow the memory of `words`, `by_end` and `sizes`, which must stay unchanged
  // until the rows are written.
  const std::pair<const char16_t*, QByteArray> rows[] = {
      {u"words", QByteArray::fromRawData(words.data(), qsizetype(words.size()))},
      {u"by_end", bytes_of(by_end)},
      {u"sizes", bytes_of(sizes)}};
  for (const auto& [name, bytes] : rows) {
    vocabulary_.BindText(1, QStringView(name));
    vocabulary_.BindBlob(2, SealRowBlob(bytes, RowSeed({NameValue(QStringView(name))})));
    s = run(vocabulary_);
    if (!s.ok()) return s;
  }
  return Status::Ok();
}

// Does nothing before Prepare or once the positions are written, when there is no builder.
void TextIndexWriter::EndOfArticles() {
  if (positions_) positions_->EndOfTexts();
}

// Runs once, after the last article, since WritePositions gives up the builder. It stops at the
// first write that fails.
Status TextIndexWriter::Finish() {
  if (const Status s = WritePositions(); !s.ok()) return s;

  // The record each slot's seek finds: the first in index order, that is
  // the smallest id among the records of that référence and numart.
  std::vector<SlotRef> refs;
  for (const Record& record : records_) {
    if (record.slot >= 0) refs.push_back({std::uint32_t(record.slot), record.id});
  }
  // Pairs sort by slot, then id, and unique keeps the first of each slot: (1000005, 9) and
  // (1000005, 4) leave (1000005, 4). The reader requires strictly increasing slots.
  std::sort(refs.begin(), refs.end());
  refs.erase(std::unique(refs.begin(), refs.end(),
                         [](const auto& a, const auto& b) { return a.first == b.first; }),
             refs.end());
  Status s = WriteWalkRow(QStringLiteral("refs"), std::int64_t(refs.size()), RefsBytes(refs));
  if (!s.ok()) return s;

  // Pointers into records_, which must not grow from here on. This walk follows the order of the
  // AddArticle calls, so it is in id order only if articles were added by increasing id.
  std::vector<const Record*> order;
  order.reserve(records_.size());
  for (const Record& record : records_) order.push_back(&record);
  s = WriteWalk(QStringLiteral("stored"), order);
  if (!s.ok()) return s;
  // primarykey: référence, then numart, compared as stored (bytewise on
  // big-endian UTF-16, code unit for code unit), then id.
  // A library usually comes in that order already: checked first, sorted
  // only when it does not.
  const std::string_view stored(stored_keys_);
  const auto reference_of = [stored](const Record* r) {
    return stored.substr(r->stored_at, r->reference_size);
  };
  const auto numart_of = [stored](const Record* r) {
    return stored.substr(r->stored_at + r->reference_size, r->numart_size);
  };
  // The two keys are compared separately: joined, "ab" + "c" and "a" + "bc" would look equal.
  // string_view compares bytes as unsigned, so 0xE9 comes after 0x7A.
  const auto before = [&](const Record* a, const Record* b) {
    const int reference = reference_of(a).compare(reference_of(b));
    return reference != 0 ? reference < 0 : numart_of(a) < numart_of(b);
  };
  if (!std::is_sorted(order.begin(), order.end(), before)) {
    // `before` ignores the id; a stable sort leaves equal keys in the order they were added, which
    // stands for the id order.
    std::stable_sort(order.begin(), order.end(), before);
  }
  s = WriteWalk(QStringLiteral("primarykey"), order);
  if (!s.ok()) return s;
  // Each category's records, in that order, gathered in one pass.
  std::vector<std::vector<const Record*>> categories(kCategoryCount + 1);
  for (const Record* record : order) {
    categories[record->category].push_back(record);
  }
  // A category without records still gets its row, as the reader takes a missing walk for damage.
  // What was gathered under 0 is not written.
  for (int k = 1; k <= kCategoryCount; ++k) {
    s = WriteWalk(QStringLiteral("category%1").arg(k), categories[k]);
    if (!s.ok()) return s;
  }
  return Status::Ok();
}

}  // namespace sorvane
