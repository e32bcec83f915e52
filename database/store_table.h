// StoreTable: a Table handle on one table of the working store.
//
// The handle walks with one live SQLite statement ordered like its current
// order (stored order = id; primarykey = the index keys, then id), so
// MoveNext is one step of that statement. Seek, MoveFirst and GoToBookmark
// restart the statement at the right place. A bookmark is the record's id.
// Each handle prepares its own statements: two handles never share a
// position. The store is never written while handles are open.
//
// Every row is checked as the handle lands on it (its id within the table's
// count, the seal of its keys) and every blob when it is read (sealed_row.h):
// a failure, a row missing or a read that fails is the store's damage
// (SqliteDb::Damage), thrown as a RunTimeError. The check of a row hashes
// its keys (some 30 bytes): about 60 ns a row walked (bench/search_bench,
// an exclusion over 50,000 records read one by one: 12-15 ms before, 16-18
// after), 5 us more for a seek and a walk of 20 words (database_bench,
// BM_SeekAndWalk20: 16-18 us before). A blob read is hashed once more
// (several GB/s).
#pragma once

#include <QString>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "database/compressed_blob.h"
#include "database/reference_texts.h"
#include "database/sqlite_util.h"
#include "engine/table.h"

namespace sorvane {

enum class StoreTableKind { kDonnees, kDico, kParametres };

class StoreTable : public Table {
 public:
  // The handle starts on the first record in stored order; the caller then
  // selects an index if it wants one.
  // `rows`: the number of rows the table holds (ids 1..rows).
  StoreTable(std::shared_ptr<SqliteDb> db, StoreTableKind kind, std::int64_t rows);
  ~StoreTable() override;

  bool SelectIndex(QStringView index) override;
  QString CurrentIndex() const override;
  void Seek(SeekComparison comparison, const QString& key1,
            const std::optional<QString>& key2 = std::nullopt) override;
  bool NoMatch() const override { return no_match_; }
  void MoveFirst() override;
  void MoveNext() override;
  bool Eof() const override { return !on_record_; }
  std::int64_t RecordCount() const override;
  Bookmark GetBookmark() const override;
  void GoToBookmark(Bookmark bookmark) override;
  QString Text(QStringView field) const override;
  PostingList List(QStringView field) const override;
  void Close() override;

 private:
  struct Layout;
  static const Layout& LayoutOf(StoreTableKind kind);
  enum class Field { kReference, kNumart, kContenu, kMot, kListe, kNbarticles };

  [[noreturn]] void Damaged() const;
  // Checks the row `row` is on (the walk's columns); throws the damage.
  void CheckRow(const SqliteStatement& row) const;
  // The stored text of `row` (its form and its sealed bytes in those
  // columns), the row's id given or its column 0.
  QString StoredTextOf(const SqliteStatement& row, int form_column, int bytes_column,
                       std::int64_t id = -1) const;
  // The bytes of the compressed contenu `compressed` of the article `id`.
  QByteArrayView Decompressed(std::int64_t id, QByteArrayView compressed) const;
  SqliteStatement& Statement(const std::string& sql) const;
  // The statements every seek, walk and contenu read runs, found without
  // building their SQL again: `sql` is called the first time only.
  enum CachedStatement {
    kWalkStored,
    kWalkIndexed,
    kSeekOneKey,
    kSeekTwoKeys,
    kReadContenu,
    kReadFolded,
    kCachedCount
  };
  SqliteStatement& Cached(CachedStatement which, const std::function<std::string()>& sql) const;
  // Makes `statement` (already bound) the cursor and steps it once.
  void StartCursor(SqliteStatement& statement);
  void Step();
  Field FieldOf(QStringView name) const;
  void RequireOpen() const;
  void RequireRecord() const;
  std::string WalkSql(const std::string& where) const;

  std::shared_ptr<SqliteDb> db_;
  const StoreTableKind kind_;
  const Layout& layout_;
  const std::int64_t rows_;
  bool indexed_ = false;
  bool no_match_ = false;
  bool on_record_ = false;
  bool closed_ = false;
  SqliteStatement* cursor_ = nullptr;
  mutable std::map<std::string, std::unique_ptr<SqliteStatement>> statements_;
  mutable std::array<SqliteStatement*, kCachedCount> cached_{};
  // The keys bound to the statement of the last seek.
  QByteArray seek_first_, seek_second_;
  mutable ReferenceTexts references_;
  // What a compressed contenu is opened with (store_dictionary.h), read
  // with the first one: the beginnings of contenus, the dictionary of the
  // folded texts, the last folded text read.
  mutable std::optional<QByteArray> contenu_start_;
  mutable std::unique_ptr<Decompressor> folded_dictionary_;
  mutable QByteArray folded_, prefix_, contenu_;
};

}  // namespace sorvane
