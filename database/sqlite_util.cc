/*
 * Carries the connection and statement wrappers through to the SQLite C API, turning its result
 * codes into Status values or messages copied out before the handle they come from is released. A
 * statement is prepared, bound, stepped and then reset for its next run; a refused binding is
 * remembered and comes out of the next step. Error texts and codes are those of the connection's
 * latest call, so they must be read before it is used again.
 */
#include "database/sqlite_util.h"

#include <QDir>

#include "base/system_file_name.h"

namespace sorvane {

SqliteDb::~SqliteDb() { Close(); }

Status SqliteDb::Open(const QString& uri_or_path, int flags) {
  Close();
  const QByteArray name = uri_or_path.toUtf8();
  // A name beginning with "file:" is parsed as a URI; any other, such as ":memory:", is taken as
  // it stands.
  const int rc = sqlite3_open_v2(name.constData(), &db_, flags | SQLITE_OPEN_URI, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually gives a handle even when opening fails: it holds the message and still has to
    // be closed. It is null only when memory ran out.
    const QString message = db_ ? ErrorMessage() : QString::fromUtf8(sqlite3_errstr(rc));
    Close();
    return Status::Error(message);
  }
  sqlite3_extended_result_codes(db_, 1);
  return Status::Ok();
}

void SqliteDb::Close() {
  // With statements still open, close_v2 defers the real closing until the last of them is
  // finalized, so a statement may be destroyed after its connection.
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

Status SqliteDb::Exec(const char* sql) {
  char* error = nullptr;
  // Several statements may stand in `sql`; the first that fails stops the run, and those before it
  // keep their effect.
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const QString message = QString::fromUtf8(error ? error : "SQLite error");
    sqlite3_free(error);
    return Status::Error(message);
  }
  return Status::Ok();
}

Status SqliteDb::CloseChecked() {
  if (!db_) return Status::Ok();
  // Unlike close_v2, this refuses while statements are open and leaves the connection usable, so
  // the message can still be read before Close() lets go.
  const int rc = sqlite3_close(db_);
  if (rc != SQLITE_OK) {
    const QString message = ErrorMessage();
    Close();
    return Status::Error(message);
  }
  db_ = nullptr;
  return Status::Ok();
}

QString SqliteDb::ErrorMessage() const { return QString::fromUtf8(sqlite3_errmsg(db_)); }

bool SqliteDb::LastErrorIsDamage() const {
  // Extended codes are on, so the low byte gives the primary code: SQLITE_CORRUPT_INDEX, 779,
  // becomes 11, SQLITE_CORRUPT.
  const int code = sqlite3_errcode(db_) & 0xFF;
  return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

QString SqliteDb::FailureInWords() const {
  switch (sqlite3_errcode(db_) & 0xFF) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return QStringLiteral("le fichier est endommagé");
    case SQLITE_IOERR:
      return QStringLiteral("erreur de lecture du disque");
    case SQLITE_NOMEM:
      return QStringLiteral("mémoire insuffisante");
    case SQLITE_TOOBIG:
      return QStringLiteral("valeur trop longue");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return QStringLiteral("le fichier est verrouillé");
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_READONLY:
      return QStringLiteral("l'accès est refusé");
    case SQLITE_CANTOPEN:
      return QStringLiteral("le fichier ne peut pas être ouvert");
    default:
      return QStringLiteral("erreur SQLite %1").arg(sqlite3_errcode(db_));
  }
}

void SqliteDb::set_damage_report(std::function<bool()> discard, QString discarded, QString kept) {
  discard_ = std::move(discard);
  discarded_message_ = std::move(discarded);
  kept_message_ = std::move(kept);
  discarded_.reset();
}

QString SqliteDb::Damage() const {
  if (!discard_) {
    return QStringLiteral("La copie de travail de la bibliothèque est endommagée.");
  }
  // The outcome is kept, so a second call gives the same message without discarding again.
  if (!discarded_) discarded_ = discard_();
  // The run that meets the damage still fails; the user is told why, and
  // whether the next start puts it right.
  return *discarded_ ? discarded_message_ : kept_message_;
}

SqliteStatement::~SqliteStatement() { Finalize(); }

Status SqliteStatement::Prepare(sqlite3* db, const char* sql) {
  Finalize();
  if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    Finalize();
    return Status::Error(message);
  }
  return Status::Ok();
}

void SqliteStatement::Finalize() {
  if (stmt_) sqlite3_finalize(stmt_);
  stmt_ = nullptr;
  bind_error_ = SQLITE_OK;
}

void SqliteStatement::Reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  bind_error_ = SQLITE_OK;
}

void SqliteStatement::Bound(int rc) {
  // The first refusal stays until Reset() or Finalize(); a later binding that succeeds does not
  // clear it.
  if (rc != SQLITE_OK && bind_error_ == SQLITE_OK) bind_error_ = rc;
}

void SqliteStatement::BindBlob(int index, const QByteArray& bytes) {
  // SQLite binds NULL for a null pointer; an empty value stays an empty BLOB.
  static const char kEmpty = 0;
  // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so a temporary may be passed.
  Bound(sqlite3_bind_blob64(stmt_, index, bytes.isEmpty() ? &kEmpty : bytes.constData(),
                            sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT));
}

void SqliteStatement::BindBlobUnowned(int index, const QByteArray& bytes) {
  static const char kEmpty = 0;
  Bound(sqlite3_bind_blob64(stmt_, index, bytes.isEmpty() ? &kEmpty : bytes.constData(),
                            sqlite3_uint64(bytes.size()), SQLITE_STATIC));
}

void SqliteStatement::BindInt(int index, std::int64_t value) {
  Bound(sqlite3_bind_int64(stmt_, index, value));
}

// The machine's own order, named: SQLITE_UTF16 would take a leading U+FEFF
// for a byte-order mark and drop it.
constexpr unsigned char kUtf16Native =
    Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? SQLITE_UTF16LE : SQLITE_UTF16BE;

// The length goes in bytes: three UTF-16 units are bound as 6.
void SqliteStatement::BindText(int index, QStringView text) {
  static const char16_t kEmpty = 0;
  Bound(sqlite3_bind_text64(stmt_, index,
                            reinterpret_cast<const char*>(text.isEmpty() ? &kEmpty : text.utf16()),
                            sqlite3_uint64(text.size()) * 2, SQLITE_TRANSIENT, kUtf16Native));
}

void SqliteStatement::BindNull(int index) { Bound(sqlite3_bind_null(stmt_, index)); }

int SqliteStatement::Step() {
  if (bind_error_ != SQLITE_OK) return bind_error_;
  return sqlite3_step(stmt_);
}

bool SqliteStatement::IsNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::int64_t SqliteStatement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

QByteArray SqliteStatement::BlobView(int column) const {
  // The pointer is asked for before the size, as fetching it may convert the value. NULL and an
  // empty BLOB both come out empty; IsNull() tells them apart.
  const void* data = sqlite3_column_blob(stmt_, column);
  const int size = sqlite3_column_bytes(stmt_, column);
  if (!data) return QByteArray("", 0);
  return QByteArray::fromRawData(static_cast<const char*>(data), size);
}

QString SqliteFileUri(const QString& path, const QString& parameters) {
  // Built from the name's own bytes, so that a name that is not UTF-8
  // reaches the file system unchanged. SQLite's Windows side takes UTF-8
  // names, which it turns into the system's UTF-16 ones.
#ifdef _WIN32
  const QByteArray bytes = QDir::fromNativeSeparators(path).toUtf8();
#else
  const QByteArray bytes = SystemFileName(QDir::fromNativeSeparators(path));
#endif
  QString uri = QStringLiteral("file:") +
                (bytes.startsWith('/') ? QStringLiteral("//") : QString()) +
                QString::fromLatin1(bytes.toPercentEncoding("/"));
  if (!parameters.isEmpty()) uri += u'?' + parameters;
  return uri;
}

}  // namespace sorvane
