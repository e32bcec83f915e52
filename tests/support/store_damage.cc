/*
 * Builds a small repeatable library, damages a store made from it, and gathers what searches and
 * whole-table reads then answer, so that a caller can set a damaged store against a fresh one.
 * ApplyDamageInput turns bytes into damages: it picks a column and a kind for DamageStore, which
 * edits a row or table itself or leaves a list to DamageList. DamageList and ReplaceList seal
 * their lists again with the values of the row, while the other damages make no new seal. Choices
 * come only from the input and its seeds, so the same input gives the same damage.
 */
#include "tests/support/store_damage.h"

#include <QDir>
#include <QFile>
#include <random>
#include <string>

#include "base/run_time_error.h"
#include "database/sealed_blob.h"
#include "database/sealed_row.h"
#include "database/text_index_format.h"
#include "engine/article_key.h"
#include "engine/headless_search_window.h"
#include "engine/run_control.h"
#include "engine/search_command.h"
#include "tests/support/forwarding_library.h"

namespace sorvane::testing {
namespace {

const QStringList kWords = {u"garantie"_qs, u"légale"_qs, u"vice"_qs,    u"caché"_qs,
                            u"contrat"_qs,  u"clause"_qs, u"abusive"_qs, u"vendeur"_qs,
                            u"acheteur"_qs, u"délai"_qs,  u"chien"_qs,   u"chat"_qs,
                            u"vente"_qs,    u"vendre"_qs, u"prix"_qs,    u"Œuvre"_qs};

// A search: its line and its pressed categories.
struct Search {
  const char16_t* line;
  const char16_t* categories;
};
const Search kSearches[] = {
    {u"garantie", u"ABCDEFGHIJK"},
    {u"vend*", u"ACE"},
    {u"-chat", u"ABCDEFGHIJK"},
    {u"-chien", u"BDFHK"},
    {u"\"vice caché\"", u"ABCDEFGHIJK"},
    {u"contrat \"clause abusive\"", u"ABCDEFGHIJK"},
    {u"prix -\"garantie légale\"", u"ACEGIK"},
    // Phrases alone read more texts than the first few: the word positions
    // are read too, of whole words, of a word's beginning, and of every
    // word holding a letter.
    {u"-\"vice caché\"", u"ABCDEFGHIJK"},
    {u"-\"clause abus\"", u"ABCDEFGHIJK"},
    {u"-\"e\"", u"ABCDEFGHIJK"},
};

// A missing file gives a text that no hex dump can equal, so it is never taken for an empty
// result, which reads as an empty string.
QString ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<no file>");
  return QString::fromLatin1(file.readAll().toHex());
}

// Reads every record, so that damage in a row no search touches shows too. A record whose two
// fields are 12 and x adds "12|x|" and a line end.
QString AllRecords(Table& table, std::initializer_list<const char16_t*> fields) {
  QString read;
  for (table.MoveFirst(); !table.Eof(); table.MoveNext()) {
    for (const char16_t* field : fields) read += table.Text(field) + u'|';
    read += u'\n';
  }
  return read;
}

// A number from 0 to below - 1, and 0 when there is nothing to pick from, which keeps the modulo
// from dividing by zero. The same seed gives the same pick.
std::int64_t Pick(std::uint32_t seed, std::int64_t below) {
  return below <= 0 ? 0 : std::int64_t(std::mt19937(seed)() % std::uint64_t(below));
}

// Runs `sql` with the values bound; the number of rows it changed, -1 when
// it failed.
int Run(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& bind = {}) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return -1;
  if (bind) bind(statement);
  const int rc = sqlite3_step(statement);
  sqlite3_finalize(statement);
  return rc == SQLITE_DONE ? sqlite3_changes(db) : -1;
}

// The rowid and the value of `column` of the row `seed` picks.
struct PickedRow {
  std::int64_t rowid = 0;
  QByteArray bytes;
  std::int64_t value = 0;
};
// Counts the rows and then skips to one by offset, so gaps in the rowids do not matter: of the
// rowids 1, 4 and 9, a pick of 1 takes 4. Gives nothing for an empty table or for one that an
// earlier damage dropped.
std::optional<PickedRow> PickRow(sqlite3* db, const StoreColumn& column, std::uint32_t seed) {
  const std::string count = std::string("SELECT count(*) FROM ") + column.table;
  std::int64_t rows = 0;
  {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, count.c_str(), -1, &statement, nullptr) != SQLITE_OK) return {};
    if (sqlite3_step(statement) == SQLITE_ROW) rows = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
  }
  if (rows == 0) return std::nullopt;
  const std::string sql = std::string("SELECT rowid, ") + column.column + " FROM " + column.table +
                          " ORDER BY rowid LIMIT 1 OFFSET ?1";
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return {};
  sqlite3_bind_int64(statement, 1, Pick(seed, rows));
  std::optional<PickedRow> row;
  if (sqlite3_step(statement) == SQLITE_ROW) {
    row.emplace();
    row->rowid = sqlite3_column_int64(statement, 0);
    const void* data = sqlite3_column_blob(statement, 1);
    row->bytes = QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(statement, 1));
    row->value = sqlite3_column_int64(statement, 1);
  }
  sqlite3_finalize(statement);
  return row;
}

bool SetBlob(sqlite3* db, const StoreColumn& column, std::int64_t rowid, const QByteArray& bytes) {
  const std::string sql =
      std::string("UPDATE ") + column.table + " SET " + column.column + " = ?1 WHERE rowid = ?2";
  return Run(db, sql.c_str(), [&](sqlite3_stmt* s) {
           // A null pointer would bind NULL; an address with length 0 binds an empty blob.
           static const char kNone = 0;
           sqlite3_bind_blob(s, 1, bytes.isEmpty() ? &kNone : bytes.constData(), int(bytes.size()),
                             SQLITE_TRANSIENT);
           sqlite3_bind_int64(s, 2, rowid);
         }) > 0;
}

// Reads the rows of `sql` (rowid, key or name, records, sealed blob), the
// blobs without their seal.
struct ListRow {
  std::int64_t rowid;
  QString name;
  std::int64_t key, records;
  QByteArray payload;
};
std::vector<ListRow> ListRows(sqlite3* db, const char* sql) {
  std::vector<ListRow> rows;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return rows;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    ListRow row;
    row.rowid = sqlite3_column_int64(statement, 0);
    // The same column is read as a number and as text, since it is an id in some tables and a name
    // in others.
    row.key = sqlite3_column_int64(statement, 1);
    row.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
    row.records = sqlite3_column_int64(statement, 2);
    const void* data = sqlite3_column_blob(statement, 3);
    const QByteArray sealed(static_cast<const char*>(data), sqlite3_column_bytes(statement, 3));
    // chopped() must not take off more bytes than there are, so a value too short to hold a seal
    // is passed over.
    if (sealed.size() < kBlobSealSize) continue;
    row.payload = sealed.chopped(kBlobSealSize);
    rows.push_back(row);
  }
  sqlite3_finalize(statement);
  return rows;
}

bool SetSealedBlob(sqlite3* db, const char* sql, const QByteArray& sealed, std::int64_t rowid) {
  return Run(db, sql, [&](sqlite3_stmt* s) {
           sqlite3_bind_blob(s, 1, sealed.constData(), int(sealed.size()), SQLITE_TRANSIENT);
           sqlite3_bind_int64(s, 2, rowid);
         }) > 0;
}

// A list of walks, of positions or of the vocabulary that breaks its
// rules, sealed again as the writer seals it: only the validation of the
// reader can see it.
bool DamageList(sqlite3* db, const StoreColumn& column, std::uint32_t seed) {
  const std::string table = column.table;
  const char* sql = table == "walks"        ? "SELECT rowid, name, records, keys FROM walks"
                    : table == "positions"  ? "SELECT rowid, id, 0, list FROM positions"
                    : table == "vocabulary" ? "SELECT rowid, name, 0, bytes FROM vocabulary"
                    : table == "dico"
                        ? "SELECT rowid, id, liste_wide, liste FROM dico WHERE liste_wide = 4"
                        : nullptr;
  if (sql == nullptr) return false;
  std::vector<ListRow> rows = ListRows(db, (std::string(sql) + " ORDER BY rowid").c_str());
  if (rows.empty()) return false;
  // The row, the way to break it and the place are drawn in this order; another order would give
  // the seeds different damages.
  std::mt19937 random(seed);
  ListRow row = rows[random() % rows.size()];
  const int how = int(random() % 4);
  QByteArray& bytes = row.payload;
  if (table == "walks") {
    if (how == 0) {
      row.records = std::int64_t(1) << 62;  // a count no library reaches
    } else if (row.name == u"refs") {
      // An id or a slot far out of bounds, the order broken, half a pair.
      const std::uint32_t far[] = {0xFFFFFFF0u, 0xF0000000u, 0u};
      if (bytes.size() >= 8) {
        // The offset falls on a whole 4-byte number: 20 bytes give 0, 4, 8, 12 or 16. how is 1 to
        // 3 here, since 0 was taken above, so how - 1 stays within far.
        const qsizetype at = qsizetype(random() % (bytes.size() / 4)) * 4;
        const std::uint32_t value = far[how - 1];
        std::memcpy(bytes.data() + at, &value, 4);
      } else {
        bytes += QByteArray("\x80");
      }
    } else {
      // A key of another category (of no category in a walk of the whole
      // table, where any category's key is valid), or half a key.
      if (how == 1 && bytes.size() >= 8) {
        // The first byte of a key is its category's letter: C becomes D, and K, the last, goes
        // round to A.
        const bool whole_table = row.name == u"stored" || row.name == u"primarykey";
        bytes[0] = whole_table ? 'Z' : bytes[0] == 'K' ? 'A' : char(bytes[0] + 1);
      } else {
        // The length is given because the text holds a zero byte, at which it would otherwise end.
        bytes += QByteArray("\x41\0", 2);
      }
    }
    // The seed takes the count about to be written, not the one read, so the seal fits even a
    // falsified count and leaves it for the validation to find.
    const QByteArray sealed = SealRowBlob(bytes, RowSeed({NameValue(row.name), row.records}));
    return Run(db, "UPDATE walks SET records = ?1, keys = ?2 WHERE rowid = ?3",
               [&](sqlite3_stmt* s) {
                 sqlite3_bind_int64(s, 1, row.records);
                 sqlite3_bind_blob(s, 2, sealed.constData(), int(sealed.size()), SQLITE_TRANSIENT);
                 sqlite3_bind_int64(s, 3, row.rowid);
               }) > 0;
  }
  if (table == "dico") {
    // A compact list (liste_wide 4) that breaks its form: a byte left over,
    // one key more than it holds, a rank of no letter, cut short.
    if (bytes.size() < 4) return false;
    switch (how) {
      case 0:
        bytes += '\x01';
        break;
      case 1:
        // A set high bit means that the count goes on in the next byte. Only a one-byte count is
        // raised, 5 to 6 for example, with no key added.
        if (bytes[0] & 0x80) return false;
        bytes[0] = char(bytes[0] + 1);
        break;
      case 2: {
        // The first rank, past the count, the letters and their sizes.
        const int letters = bytes[bytes[0] & 0x80 ? 2 : 1];
        // With a one-byte count and 3 letters, the number of letters is byte 1 and the first rank
        // is at 2 + 2 * 3 = 8. From 16 letters on, 0x0F could be a real rank, so such a list is
        // left alone.
        const qsizetype at = (bytes[0] & 0x80 ? 3 : 2) + 2 * letters;
        if (letters >= 16 || at >= bytes.size()) return false;
        bytes[at] = char(0x0F);
        break;
      }
      default:
        bytes.chop(1);
        break;
    }
    return SetSealedBlob(db, "UPDATE dico SET liste = ?1 WHERE rowid = ?2",
                         SealRowBlob(bytes, RowSeed({row.key, row.records})), row.rowid);
  }
  if (table == "positions") {
    // Its size kept (the vocabulary holds it): an id step of zero, an id
    // past the library, a count of zero, a number running past the end.
    if (bytes.size() < 5) return false;
    switch (how) {
      case 0:
        bytes[0] = 0;
        break;
      case 1:
        // Five bytes replace five, which keeps the size and is why shorter lists were refused
        // above.
        bytes.replace(0, 5, QByteArray("\xf0\xff\xff\xff\x0f"));
        break;
      case 2:
        // The first entry's id is one byte in this small library.
        bytes[1] = 0;
        break;
      default:
        bytes[bytes.size() - 1] = char(0x80);
        break;
    }
    return SetSealedBlob(db, "UPDATE positions SET list = ?1 WHERE rowid = ?2",
                         SealRowBlob(bytes, RowSeed({row.key})), row.rowid);
  }
  // vocabulary: a word unterminated, a rank of by_end out of range or
  // repeated, a list size beyond its list.
  if (bytes.size() < 8) return false;
  if (row.name == u"words") {
    bytes[bytes.size() - 1] = 'x';
  } else if (row.name == u"by_end") {
    const std::uint32_t values[] = {0xFFFFFFF0u, 0u, 0x7FFFFFFFu, 1u};
    std::memcpy(bytes.data() + 4 * (random() % (bytes.size() / 4)), &values[how], 4);
  } else {
    const std::uint32_t value = 0xF0000000u >> how;
    std::memcpy(bytes.data() + 4 * (random() % (bytes.size() / 4)), &value, 4);
  }
  return SetSealedBlob(db, "UPDATE vocabulary SET bytes = ?1 WHERE rowid = ?2",
                       SealRowBlob(bytes, RowSeed({NameValue(row.name)})), row.rowid);
}

// Replaces a list of walks or positions, or a dico list in its compact
// form, picked by `pick`, with `payload`, sealed as the writer seals it.
void ReplaceList(sqlite3* db, std::uint8_t pick, QByteArrayView payload) {
  // 0: a list of positions, 1: a walk, 2: a dico list in its compact form.
  const int which = pick % 3;
  // Each query gives what the seal of its table is made over: the id for positions, the name and
  // count for walks, the id and liste_wide for dico. The constant 4 for dico is the form that the
  // write below sets, whatever the row held before.
  const char* const kRead[] = {
      "SELECT rowid, id, 0 FROM positions ORDER BY rowid LIMIT 1 OFFSET ?1",
      "SELECT rowid, name, records FROM walks ORDER BY rowid LIMIT 1 OFFSET ?1",
      "SELECT rowid, id, 4 FROM dico ORDER BY rowid LIMIT 1 OFFSET ?1"};
  const char* const kWrite[] = {"UPDATE positions SET list = ?1 WHERE rowid = ?2",
                                "UPDATE walks SET keys = ?1 WHERE rowid = ?2",
                                "UPDATE dico SET liste_wide = 4, liste = ?1 WHERE rowid = ?2"};
  sqlite3_stmt* read = nullptr;
  sqlite3_prepare_v2(db, kRead[which], -1, &read, nullptr);
  // pick also says which row: 7 gives 7 % 3 = 1, a walk, and 7 / 3 = 2, the third one. When the
  // table has fewer rows, nothing is replaced.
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
  Run(db, kWrite[which], [&](sqlite3_stmt* write) {
    static const char kNone = 0;
    sqlite3_bind_blob(write, 1, sealed.isEmpty() ? &kNone : sealed.constData(), int(sealed.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_int64(write, 2, rowid);
  });
}

}  // namespace

// Gives the same 90 articles at each call, since the generator starts from a fixed seed and the
// standard fixes what it draws. They go round the 11 categories, so the first two get 9 articles
// and the other nine get 8.
LibraryRows DamageLibraryRows() {
  LibraryRows rows;
  std::mt19937 random(20261224);
  std::vector<QStringList> texts;
  QList<int> counts(11, 0);
  for (int i = 0; i < 90; ++i) {
    const int k = 1 + i % 11;
    QStringList words;
    const int length = 6 + int(random() % 10);
    for (int w = 0; w < length; ++w) {
      // Three draws in 24 put in a whole phrase that kSearches looks for, since words drawn one by
      // one would seldom stand side by side in that order.
      const int pick = int(random() % 24);
      if (pick == 0) {
        words << u"vice"_qs << u"caché"_qs;
      } else if (pick == 1) {
        words << u"clause"_qs << u"abusive"_qs;
      } else if (pick == 2) {
        words << u"garantie"_qs << u"légale"_qs;
      } else {
        words << kWords[int(random() % kWords.size())];
      }
    }
    texts.push_back(words);
    ++counts[k - 1];
    // Number and category together make each article's key its own: i = 13 gives category 3 and
    // number 101.
    rows.donnees->push_back(
        {CategoryCode(k), ArticleNumberText(100 + i / 11),
         i % 3 == 0 ? u"{\\rtf1\\ansi "_qs + words.join(u' ') + u"\\par}"_qs : words.join(u' ')});
  }
  // The dictionary as the host writes it: each word upper-cased, with the
  // keys of the articles that hold it.
  QStringList sorted = kWords;
  for (QString& word : sorted) word = word.toUpper();
  std::sort(sorted.begin(), sorted.end());
  for (const QString& word : sorted) {
    PostingList list;
    for (size_t i = 0; i < texts.size(); ++i) {
      bool holds = false;
      for (const QString& w : texts[i]) holds = holds || w.toUpper() == word;
      const ArticleRow& article = (*rows.donnees)[i];
      if (holds) list += *MakeArticleKey(article.reference, article.numart);
    }
    rows.dico->push_back({word, list});
  }
  QString nbarticles;
  for (int count : counts) nbarticles += ArticleNumberText(count);
  rows.parametres->push_back(nbarticles);
  return rows;
}

QStringList SearchAnswers(ArticleLibrary& library, const QString& scratch) {
  QStringList answers;
  KeptOpenLibrary kept(library);
  const QString result = QDir(scratch).filePath(QStringLiteral("select.tmp"));
  for (const Search& search : kSearches) {
    // Without this, a search that writes no file would be credited with the answer of the one
    // before.
    QFile::remove(result);
    HeadlessSearchWindow window;
    window.set_criteria(QString::fromUtf16(search.line));
    window.set_pressed_categories(QString::fromUtf16(search.categories));
    RunControl run;
    SearchCommand(kept, window, run, result).Run();
    answers << (window.ended() ? ReadFile(result) : QStringLiteral("<not ended>"));
  }
  return answers;
}

// Gives 13 texts in a fixed order, ten searches and then three tables, so two stores can be
// compared entry by entry.
QStringList AllAnswers(ArticleLibrary& library, const QString& scratch) {
  QStringList answers = SearchAnswers(library, scratch);
  answers << AllRecords(library.donnees(), {u"référence", u"numart", u"contenu"})
          << AllRecords(library.dico(), {u"mot", u"liste"})
          << AllRecords(library.parametres(), {u"nbarticles"});
  return answers;
}

// The flag tells DamageStore what it may do: true for bytes it can flip, cut, empty or overwrite,
// false for a value it changes as a number. ApplyDamageInput picks by position, 30 % 27 = 3 being
// the seal of donnees, so adding or moving an entry changes what a kept input does.
const std::vector<StoreColumn>& StoreColumns() {
  static const std::vector<StoreColumn> columns = {
      {"donnees", "id", false},
      {"donnees", "reference", true},
      {"donnees", "numart", true},
      {"donnees", "seal", false},
      {"contenus", "id", false},
      {"contenus", "form", false},
      {"contenus", "contenu", true},
      {"dico", "id", false},
      {"dico", "pkey", true},
      {"dico", "mot", true},
      {"dico", "seal", false},
      {"dico", "liste_wide", false},
      {"dico", "liste", true},
      {"parametres", "id", false},
      {"parametres", "nbarticles", true},
      {"textes", "id", false},
      {"textes", "form", false},
      {"textes", "folded", true},
      {"dictionaries", "name", false},
      {"dictionaries", "bytes", true},
      {"positions", "id", false},
      {"positions", "list", true},
      {"vocabulary", "name", false},
      {"vocabulary", "bytes", true},
      {"walks", "records", false},
      {"walks", "keys", true},
      {"store_info", "value", true},
  };
  return columns;
}

const char* DamageName(DamageKind kind) {
  switch (kind) {
    case DamageKind::kFlipBit:
      return "bit flipped";
    case DamageKind::kCut:
      return "cut short";
    case DamageKind::kEmpty:
      return "emptied";
    case DamageKind::kNoise:
      return "noise";
    case DamageKind::kChangeValue:
      return "value changed";
    case DamageKind::kBadList:
      return "invalid list sealed again";
    case DamageKind::kRemoveRow:
      return "row removed";
    case DamageKind::kDropTable:
      return "table dropped";
  }
  return "";
}

// Gives true once a table is dropped or a row written, and false when the damage does not apply,
// as a flipped bit in a number column or a bad list in a table without lists. The kinds that edit
// bytes share the code after the first switch.
bool DamageStore(sqlite3* db, const StoreColumn& column, DamageKind kind, std::uint32_t seed) {
  const std::string table = column.table;
  switch (kind) {
    case DamageKind::kDropTable:
      // DROP TABLE changes no row count, so sqlite3_changes() still gives that of an earlier
      // statement; only -1 means failure.
      return Run(db, ("DROP TABLE " + table).c_str()) >= 0;
    case DamageKind::kRemoveRow: {
      const std::optional<PickedRow> row = PickRow(db, column, seed);
      return row && Run(db, ("DELETE FROM " + table + " WHERE rowid = ?1").c_str(),
                        [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, row->rowid); }) > 0;
    }
    case DamageKind::kBadList:
      return DamageList(db, column, seed);
    case DamageKind::kChangeValue: {
      if (column.blob) return false;
      const std::optional<PickedRow> row = PickRow(db, column, seed);
      if (!row) return false;
      // The third choice turns over one of the low 40 bits: seed 83 takes bit 3, and 5 becomes 13.
      const std::int64_t changes[] = {row->value + 1, row->value - 1,
                                      row->value ^ (std::int64_t(1) << (seed % 40)),
                                      std::int64_t(1) << 62};
      const std::int64_t value = changes[Pick(seed + 1, 4)];
      // OR IGNORE leaves the row alone when the new value would repeat a unique one, as id 4
      // turned into an existing 5; no row changes then and the result is false.
      const std::string sql =
          "UPDATE OR IGNORE " + table + " SET " + column.column + " = ?1 WHERE rowid = ?2";
      return Run(db, sql.c_str(), [&](sqlite3_stmt* s) {
               sqlite3_bind_int64(s, 1, value);
               sqlite3_bind_int64(s, 2, row->rowid);
             }) > 0;
    }
    default:
      break;
  }
  if (!column.blob) return false;
  const std::optional<PickedRow> row = PickRow(db, column, seed);
  if (!row) return false;
  QByteArray bytes = row->bytes;
  std::mt19937 random(seed);
  switch (kind) {
    case DamageKind::kFlipBit:
      if (bytes.isEmpty()) return false;
      bytes[random() % bytes.size()] ^= char(1 << (random() % 8));
      break;
    case DamageKind::kCut:
      if (bytes.isEmpty()) return false;
      bytes.truncate(qsizetype(random() % bytes.size()));
      break;
    case DamageKind::kEmpty:
      if (bytes.isEmpty()) return false;
      bytes.clear();
      break;
    case DamageKind::kNoise: {
      if (bytes.isEmpty()) return false;
      const qsizetype at = qsizetype(random() % bytes.size());
      for (qsizetype i = at; i < std::min(bytes.size(), at + 64); ++i) bytes[i] = char(random());
      break;
    }
    default:
      return false;
  }
  if (table == "store_info") {
    // A text column: written back as text.
    return Run(db, "UPDATE store_info SET value = ?1 WHERE rowid = ?2", [&](sqlite3_stmt* s) {
             sqlite3_bind_text(s, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
             sqlite3_bind_int64(s, 2, row->rowid);
           }) > 0;
  }
  return SetBlob(db, column, row->rowid, bytes);
}

// Takes the input in groups of 4 bytes: column, kind, and a seed with its low byte first. At most
// six groups count and a tail under 4 bytes is ignored. The result tells whether the store can be
// compared with a fresh one, and stays true when no damage applied.
bool ApplyDamageInput(sqlite3* db, QByteArrayView input) {
  const std::vector<StoreColumn>& columns = StoreColumns();
  const auto* data = reinterpret_cast<const std::uint8_t*>(input.data());
  const std::size_t size = std::size_t(input.size());
  for (std::size_t at = 0, damages = 0; at + 4 <= size && damages < 6; at += 4, ++damages) {
    const bool replaced = data[at + 1] == 0xFF;
    const DamageKind kind = kAllDamageKinds[data[at + 1] % std::size(kAllDamageKinds)];
    const bool seals_again = replaced || kind == DamageKind::kBadList;
    // A skipped group still counts towards the six, since continue runs the loop's own step.
    if (seals_again && damages > 0) continue;
    if (replaced) {
      // Only the first group gets here, so at is 0 and the list is the input from byte 2 on, at
      // least 2 bytes.
      ReplaceList(db, data[at], input.sliced(qsizetype(at + 2)));
      return false;
    }
    const std::uint32_t seed = std::uint32_t(data[at + 2]) | std::uint32_t(data[at + 3]) << 8;
    DamageStore(db, columns[data[at] % columns.size()], kind, seed);
    // A list broken on purpose must be refused by the reader, so the store still counts as
    // comparable, but nothing may follow it.
    if (seals_again) break;
  }
  return true;
}

}  // namespace sorvane::testing
