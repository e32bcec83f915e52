// Thin RAII wrappers over the SQLite C API, used by the working store and
// the SQLite library format. Values are always bound, never spliced into SQL.
#pragma once

#include <sqlite3.h>

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <memory>

#include "base/status.h"

namespace sorvane {

// An open SQLite connection.
class SqliteDb {
 public:
  SqliteDb() = default;
  ~SqliteDb();
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  // `flags` as for sqlite3_open_v2 (SQLITE_OPEN_URI is always added).
  Status Open(const QString& uri_or_path, int flags);
  void Close();
  // Closes and says whether SQLite could (statements still open, a write
  // that failed at the end); for a file that is about to be put in place.
  Status CloseChecked();
  bool is_open() const { return db_ != nullptr; }
  sqlite3* get() const { return db_; }

  // Runs SQL without values (schema statements, pragmas).
  Status Exec(const char* sql);
  // The connection's last error as one line. When that error says the file
  // is damaged (SQLITE_CORRUPT, SQLITE_NOTADB), the damage handler runs
  // first, once: the store cache removes such a store, so that the next
  // start builds it again.
  QString ErrorMessage() const;
  void set_damage_handler(std::function<void()> handler) { on_damage_ = std::move(handler); }

 private:
  sqlite3* db_ = nullptr;
  mutable std::function<void()> on_damage_;
};

// A prepared statement. Step() returns SQLITE_ROW, SQLITE_DONE or an error.
class SqliteStatement {
 public:
  SqliteStatement() = default;
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  Status Prepare(sqlite3* db, const char* sql);
  bool prepared() const { return stmt_ != nullptr; }
  void Finalize();
  void Reset();  // also clears the bindings

  // A value SQLite refuses (longer than its limit, SQLITE_TOOBIG) is not
  // bound as NULL: the next Step() returns the refusal, and the
  // connection's ErrorMessage() says why.
  void BindBlob(int index, const QByteArray& bytes);  // never NULL, even when empty
  // Binds without copying: `bytes` must stay unchanged until the statement
  // is reset or the value bound again.
  void BindBlobUnowned(int index, const QByteArray& bytes);
  void BindInt(int index, std::int64_t value);
  void BindText(int index, QStringView text);  // UTF-16, exact length
  void BindNull(int index);

  int Step();

  bool IsNull(int column) const;
  std::int64_t Int(int column) const;
  // The column's bytes (a view valid until the next Step or Reset).
  QByteArray BlobView(int column) const;
  sqlite3_stmt* get() const { return stmt_; }

 private:
  void Bound(int rc);

  sqlite3_stmt* stmt_ = nullptr;
  int bind_error_ = SQLITE_OK;
};

// The file URI SQLite opens `path` with, plus the query `parameters`
// (for example "mode=ro").
QString SqliteFileUri(const QString& path, const QString& parameters);

}  // namespace sorvane
