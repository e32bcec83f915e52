#include "database/sqlite_library.h"

#include <unistd.h>

#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>

#include "base/system_file_name.h"
#include "base/win1252.h"
#include "database/file_rename.h"
#include "database/sqlite_util.h"

namespace sorvane {
namespace {

// What is needed to read one table: the fields it must have, and a query returning them in that
// same order, since values are taken by column position.
struct SourceTable {
  const char16_t* name;
  std::array<const char16_t*, 3> fields;  // nullptr ends the list
  const char* select;
};

// Each select gives the row's fields, then its rowid, from the rows after
// rowid ?1.
const SourceTable kTables[] = {
    {u"données",
     {u"référence", u"numart", u"contenu"},
     R"(SELECT "référence", "numart", "contenu", rowid FROM "données" WHERE rowid > ?1
        ORDER BY rowid)"},
    {u"dico",
     {u"mot", u"liste", nullptr},
     R"(SELECT "mot", "liste", rowid FROM "dico" WHERE rowid > ?1 ORDER BY rowid)"},
    {u"paramètres",
     {u"nbarticles", nullptr, nullptr},
     R"(SELECT "nbarticles", rowid FROM "paramètres" WHERE rowid > ?1 ORDER BY rowid)"},
};

// SQLite keeps the buffer of a value read from the file for the rows after
// it; past a value of this size the select starts again after its row,
// which lets the buffer go (200 MB held through the build after an article
// of that size).
constexpr int kLargeValue = 1 << 20;

// A value from this size on that has Windows-1252 bytes is read into
// them in pieces of about this size.
constexpr qsizetype kPieceBytes = 1 << 20;

// The Windows-1252 bytes of a column's value of kLargeValue bytes or more,
// its characters never made whole (they take twice its bytes): a BLOB's
// own bytes, a text's decoded piece by piece, each piece cut before a byte
// that begins a character. Nothing for a smaller value or one with a
// character that has no byte (ColumnText then reads it).
std::optional<QByteArray> LargeValueWin1252(sqlite3_stmt* statement, int column) {
  const int type = sqlite3_column_type(statement, column);
  if (type == SQLITE_BLOB) {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    if (size < kLargeValue) return std::nullopt;
    return QByteArray(data, size);
  }
  if (type != SQLITE_TEXT) return std::nullopt;
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  const qsizetype size = sqlite3_column_bytes(statement, column);
  if (!data || size < kLargeValue) return std::nullopt;
  // A character takes at least one byte of UTF-8.
  QByteArray bytes(size, Qt::Uninitialized);
  qsizetype made = 0;
  for (qsizetype from = 0; from < size;) {
    qsizetype to = std::min(size, from + kPieceBytes);
    while (to < size && to > from && (uchar(data[to]) & 0xC0) == 0x80) --to;
    if (to == from) to = std::min(size, from + kPieceBytes);
    const QString piece = QString::fromUtf8(data + from, to - from);
    if (!EncodeWin1252Exactly(piece, bytes.data() + made)) return std::nullopt;
    made += piece.size();
    from = to;
  }
  bytes.truncate(made);
  return bytes;
}

// A column's value as characters: a BLOB byte for character through
// Windows-1252, any other value as SQLite's text of it; nothing for NULL.
std::optional<QString> ColumnText(sqlite3_stmt* statement, int column) {
  // The type is asked for before the value is fetched, because SQLite leaves it undefined after a
  // conversion.
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
      return std::nullopt;
    case SQLITE_BLOB: {
      const void* data = sqlite3_column_blob(statement, column);
      const int size = sqlite3_column_bytes(statement, column);
      return DecodeWin1252(QByteArrayView(static_cast<const char*>(data), size));
    }
    default: {
      // Read as SQLite keeps it (UTF-8) and decoded once here: asking SQLite
      // for UTF-16 would convert into a buffer of its own, then copy.
      const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      // Asked for after sqlite3_column_text, so that it counts the bytes of the UTF-8 text, which
      // for a number exists only once converted.
      const int size = sqlite3_column_bytes(statement, column);
      if (!data) return QString();
      return QString::fromUtf8(data, size);
    }
  }
}

// The column names of `table`, empty when it does not exist.
StatusOr<QStringList> ColumnsOf(SqliteDb& db, const QString& table) {
  SqliteStatement info;
  Status s = info.Prepare(db.get(), "SELECT name FROM pragma_table_info(?1)");
  if (!s.ok()) return s;
  info.BindText(1, table);
  QStringList names;
  int rc;
  while ((rc = info.Step()) == SQLITE_ROW) names << ColumnText(info.get(), 0).value_or(QString());
  if (rc != SQLITE_DONE) return Status::Error(db.ErrorMessage());
  return names;
}

}  // namespace

bool LooksLikeSqlite(const QByteArray& head) {
  // The length is given so that the NUL ending the header is compared as well: 15 characters and
  // the NUL make 16 bytes. A shorter head does not match.
  return head.startsWith(QByteArray("SQLite format 3\0", 16));
}

Status ReadSqliteLibrary(const QString& path, LibrarySink& sink) {
  SqliteDb db;
  // One thread reads the connection: SQLite need not lock it at every call.
  Status s = db.Open(SqliteFileUri(path, QStringLiteral("mode=ro")),
                     SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
  if (!s.ok()) return Status::Error(QStringLiteral("Base SQLite illisible : %1").arg(path));
  auto fail = [&](const QString& why) {
    // The source itself is damaged (or was changed while it was read): a
    // new working copy would not help, so none is promised.
    if (db.LastErrorIsDamage()) {
      return Status::Error(QStringLiteral("La bibliothèque %1 est endommagée.").arg(path));
    }
    return Status::Error(QStringLiteral("Base SQLite illisible (%1) : %2").arg(path, why));
  };
  int present = 0;
  for (int t = 0; t < 3; ++t) {
    const SourceTable& table = kTables[t];
    StatusOr<QStringList> columns = ColumnsOf(db, QString::fromUtf16(table.name));
    if (!columns.ok()) return fail(db.FailureInWords());
    if (columns.value().isEmpty()) continue;
    ++present;
    int field_count = 0;
    for (const char16_t* field : table.fields) {
      if (!field) break;
      ++field_count;
      if (!columns.value().contains(QString::fromUtf16(field), Qt::CaseInsensitive)) {
        return fail(QStringLiteral("champ %1 absent de la table %2")
                        .arg(QString::fromUtf16(field), QString::fromUtf16(table.name)));
      }
    }
    SqliteStatement select;
    s = select.Prepare(db.get(), table.select);
    if (!s.ok()) return fail(db.FailureInWords());
    select.BindInt(1, std::numeric_limits<std::int64_t>::min());
    int rc;
    while ((rc = select.Step()) == SQLITE_ROW) {
      std::array<QString, 3> values;
      // A large contenu goes as its bytes where it has them.
      std::optional<QByteArray> contenu_bytes;
      if (t == 0) contenu_bytes = LargeValueWin1252(select.get(), 2);
      bool large = contenu_bytes.has_value();
      for (int c = 0; c < field_count; ++c) {
        if (contenu_bytes && c == 2) continue;
        values[c] = ColumnText(select.get(), c).value_or(QString());
        large = large || sqlite3_column_bytes(select.get(), c) >= kLargeValue;
      }
      if (large) {
        const std::int64_t rowid = select.Int(field_count);
        select.Reset();
        select.BindInt(1, rowid);
      }
      if (t == 0 && contenu_bytes) {
        s = sink.AddArticleWin1252(values[0], values[1], std::move(*contenu_bytes));
      } else if (t == 0) {
        s = sink.AddArticle(values[0], values[1], values[2]);
      } else if (t == 1) {
        s = sink.AddWord(values[0], values[1]);
      } else {
        s = sink.AddParameter(values[0]);
      }
      if (!s.ok()) return s;
    }
    if (rc != SQLITE_DONE) return fail(db.FailureInWords());
  }
  if (present == 0) return fail(QStringLiteral("aucune des tables données, dico, paramètres"));
  return Status::Ok();
}

Status WriteSqliteLibrary(const QString& path, const LibraryRows& rows) {
  const QString temporary = path + QStringLiteral(".part");
  ::unlink(SystemFileName(temporary).constData());
  Status s = Status::Ok();
  {
    SqliteDb db;
    s = db.Open(SqliteFileUri(temporary, QString()), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!s.ok()) return s;
    s = db.Exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;");
    auto run = [&](SqliteStatement& statement) {
      const int rc = statement.Step();
      statement.Reset();
      return rc == SQLITE_DONE ? Status::Ok() : Status::Error(db.ErrorMessage());
    };
    SqliteStatement insert;
    if (s.ok() && rows.donnees) {
      s = db.Exec(R"(CREATE TABLE "données" ("référence" TEXT, "numart" TEXT, "contenu" TEXT))");
      if (s.ok()) s = insert.Prepare(db.get(), R"(INSERT INTO "données" VALUES (?1, ?2, ?3))");
      for (const ArticleRow& row : *rows.donnees) {
        if (!s.ok()) break;
        insert.BindText(1, row.reference);
        insert.BindText(2, row.numart);
        insert.BindText(3, row.contenu);
        s = run(insert);
      }
    }
    if (s.ok() && rows.dico) {
      s = db.Exec(R"(CREATE TABLE "dico" ("mot" TEXT, "liste" BLOB))");
      if (s.ok()) s = insert.Prepare(db.get(), R"(INSERT INTO "dico" VALUES (?1, ?2))");
      for (const WordRow& row : *rows.dico) {
        if (!s.ok()) break;
        insert.BindText(1, row.mot);
        if (!row.liste) {
          insert.BindNull(2);
        } else {
          // Key bytes as a BLOB; a list with a character that has no
          // Windows-1252 byte can only be kept as text.
          bool narrow = true;
          for (QChar c : *row.liste) narrow = narrow && Win1252Byte(c) >= 0;
          if (narrow) {
            insert.BindBlob(2, EncodeWin1252(*row.liste));
          } else {
            insert.BindText(2, *row.liste);
          }
        }
        s = run(insert);
      }
    }
    if (s.ok() && rows.parametres) {
      s = db.Exec(R"(CREATE TABLE "paramètres" ("nbarticles" TEXT))");
      if (s.ok()) s = insert.Prepare(db.get(), R"(INSERT INTO "paramètres" VALUES (?1))");
      for (const QString& nbarticles : *rows.parametres) {
        if (!s.ok()) break;
        insert.BindText(1, nbarticles);
        s = run(insert);
      }
    }
    insert.Finalize();
    if (s.ok()) s = db.Exec("COMMIT;");
  }
  if (!s.ok()) {
    ::unlink(SystemFileName(temporary).constData());
    return s;
  }
  if (!RenameReplacing(temporary, path)) {
    ::unlink(SystemFileName(temporary).constData());
    return Status::Error(QStringLiteral("Impossible d'écrire %1").arg(path));
  }
  return Status::Ok();
}

}  // namespace sorvane
