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
#include <optional>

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
  // The connection's last error as one line, in SQLite's words.
  QString ErrorMessage() const;
  // The connection's last error in a user's words (French), for a source
  // file: "le fichier est endommagé" when SQLite found it damaged.
  QString FailureInWords() const;
  // True when the last error says the file is damaged (SQLITE_CORRUPT,
  // SQLITE_NOTADB).
  bool LastErrorIsDamage() const;

  // What a working store does when it is found damaged: any read of what it
  // must hold that fails (a page SQLite finds damaged, a check of the store,
  // a row or a table missing). `discard` removes the store, so that the
  // next start builds it again, and tells whether it could; the message
  // that the user is then given is `discarded` or `kept`.
  void set_damage_report(std::function<bool()> discard, QString discarded, QString kept);
  // Runs the damage report (discards the store, once) and gives the message
  // for the user.
  QString Damage() const;

 private:
  sqlite3* db_ = nullptr;
  mutable std::function<bool()> discard_;
  QString discarded_message_, kept_message_;
  mutable std::optional<bool> discarded_;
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
