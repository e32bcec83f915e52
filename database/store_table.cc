#include "database/store_table.h"

#include "base/run_time_error.h"
#include "database/ordered_key.h"
#include "database/sealed_row.h"
#include "database/sort_key.h"
#include "database/store_dictionary.h"
#include "database/stored_text.h"

namespace sorvane {

// What differs between the three tables: their SQL names, the columns a walk
// reads, and the two key columns of primarykey (none for parametres).
struct StoreTable::Layout {
  const char* table;
  const char* display_name;
  const char* walk_columns;  // id first
  const char* key1;          // nullptr: the table has no index
  const char* key2;
  // The walk's columns of the two keys and of their seal (sealed_row.h).
  int key1_column, key2_column, seal_column;
};

namespace {

const char kPrimaryKey[] = "primarykey";

// Columns of the walk statement, after id (column 0).
constexpr int kDonneesReference = 1, kDonneesNumart = 2, kDonneesSeal = 3;
constexpr int kDicoMot = 1, kDicoPkey = 2, kDicoSeal = 3, kDicoListeWide = 4, kDicoListe = 5;
constexpr int kParametresNbarticles = 1;
// The two-key seek of données also reads the contenu of each record.
constexpr char kSeekArticleSql[] =
    "SELECT d.id, d.reference, d.numart, d.seal, c.form, c.contenu FROM donnees d "
    "LEFT JOIN contenus c ON c.id = d.id WHERE (d.reference, d.numart) >= (?1, ?2) "
    "ORDER BY d.reference, d.numart, d.id";
constexpr int kSeekArticleForm = 4, kSeekArticleContenu = 5;

QString BlobText(const SqliteStatement& statement, int column) {
  const QByteArray bytes = statement.BlobView(column);
  return FromUtf16BigEndian(bytes.constData(), int(bytes.size()));
}

}  // namespace

const StoreTable::Layout& StoreTable::LayoutOf(StoreTableKind kind) {
  static const Layout kLayouts[] = {
      {"donnees", "données", "id, reference, numart, seal", "reference", "numart",
       kDonneesReference, kDonneesNumart, kDonneesSeal},
      {"dico", "dico", "id, mot, pkey, seal, liste_wide, liste", "pkey", "mot", kDicoPkey, kDicoMot,
       kDicoSeal},
      {"parametres", "paramètres", "id, nbarticles", nullptr, nullptr, -1, -1, -1},
  };
  return kLayouts[int(kind)];
}

StoreTable::StoreTable(std::shared_ptr<SqliteDb> db, StoreTableKind kind, std::int64_t rows)
    : db_(std::move(db)), kind_(kind), layout_(LayoutOf(kind)), rows_(rows) {
  MoveFirst();
}

void StoreTable::Damaged() const { throw RunTimeError(db_->Damage()); }

void StoreTable::CheckRow(const SqliteStatement& row) const {
  const std::int64_t id = row.Int(0);
  if (id < 1 || id > rows_) Damaged();
  if (layout_.seal_column < 0) return;
  const QByteArray key1 = row.BlobView(layout_.key1_column);
  const QByteArray key2 = row.BlobView(layout_.key2_column);
  if (KeysSeal(id, key1, key2) != row.Int(layout_.seal_column)) Damaged();
}

StoreTable::~StoreTable() = default;

std::string StoreTable::WalkSql(const std::string& where) const {
  std::string sql = std::string("SELECT ") + layout_.walk_columns + " FROM " + layout_.table;
  if (!where.empty()) sql += " WHERE " + where;
  if (indexed_) {
    sql += std::string(" ORDER BY ") + layout_.key1 + ", " + layout_.key2 + ", id";
  } else {
    sql += " ORDER BY id";
  }
  return sql;
}

SqliteStatement& StoreTable::Statement(const std::string& sql) const {
  auto& slot = statements_[sql];
  if (!slot) {
    slot = std::make_unique<SqliteStatement>();
    // The SQL is the store's own: a table that is gone (or changed) is damage.
    if (!slot->Prepare(db_->get(), sql.c_str()).ok()) {
      statements_.erase(sql);
      Damaged();
    }
  } else {
    slot->Reset();
  }
  return *slot;
}

SqliteStatement& StoreTable::Cached(CachedStatement which,
                                    const std::function<std::string()>& sql) const {
  SqliteStatement*& slot = cached_[which];
  if (slot) {
    slot->Reset();
  } else {
    slot = &Statement(sql());
  }
  return *slot;
}

void StoreTable::RequireOpen() const {
  if (closed_) throw RunTimeError(QStringLiteral("Table fermée : %1").arg(layout_.display_name));
}

void StoreTable::RequireRecord() const {
  RequireOpen();
  if (!on_record_)
    throw RunTimeError(
        QStringLiteral("Pas d'enregistrement courant dans la table %1").arg(layout_.display_name));
}

void StoreTable::StartCursor(SqliteStatement& statement) {
  if (cursor_ && cursor_ != &statement) cursor_->Reset();
  cursor_ = &statement;
  Step();
}

void StoreTable::Step() {
  const int rc = cursor_->Step();
  on_record_ = rc == SQLITE_ROW;
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) Damaged();
  if (on_record_) {
    try {
      CheckRow(*cursor_);
    } catch (...) {
      on_record_ = false;
      throw;
    }
  }
}

bool StoreTable::SelectIndex(QStringView index) {
  RequireOpen();
  bool indexed;
  if (index.isEmpty()) {
    indexed = false;
  } else if (layout_.key1 && index.compare(QLatin1String(kPrimaryKey), Qt::CaseInsensitive) == 0) {
    indexed = true;
  } else {
    return false;
  }
  indexed_ = indexed;
  MoveFirst();
  return true;
}

QString StoreTable::CurrentIndex() const {
  return indexed_ ? QString::fromLatin1(kPrimaryKey) : QString();
}

void StoreTable::Seek(SeekComparison comparison, const QString& key1,
                      const std::optional<QString>& key2) {
  RequireOpen();
  if (!indexed_)
    throw RunTimeError(
        QStringLiteral("Recherche sans index dans la table %1").arg(layout_.display_name));
  const bool dico = kind_ == StoreTableKind::kDico;
  // dico's index has one key, the word: its two columns are the primary
  // form and the word itself. données' index has référence and numart.
  const QByteArray first = dico ? OrderedKeyBytes(PrimaryForm(key1)) : Utf16BigEndian(key1);
  std::optional<QByteArray> second;
  if (dico) {
    second = OrderedKeyBytes(key1);
  } else if (key2) {
    second = Utf16BigEndian(*key2);
  }
  SqliteStatement& statement =
      second
          ? Cached(kSeekTwoKeys,
                   [this, dico] {
                     // A seek on both keys of données finds one article,
                     // whose contenu is then usually read: it comes along.
                     if (!dico) return std::string(kSeekArticleSql);
                     return WalkSql(std::string("(") + layout_.key1 + ", " + layout_.key2 +
                                    ") >= (?1, ?2)");
                   })
          : Cached(kSeekOneKey, [this] { return WalkSql(std::string(layout_.key1) + " >= ?1"); });
  // The keys stay in the handle while the statement may read them (until
  // the next seek resets it), so SQLite need not copy them.
  seek_first_ = first;
  seek_second_ = second ? *second : QByteArray();
  statement.BindBlobUnowned(1, seek_first_);
  if (second) statement.BindBlobUnowned(2, seek_second_);
  StartCursor(statement);
  if (on_record_ && comparison == SeekComparison::kEqual) {
    // The first record at or past the key either is equal to it or is not.
    bool equal;
    if (dico) {
      equal = cursor_->BlobView(kDicoMot) == *second;
    } else {
      equal = cursor_->BlobView(kDonneesReference) == first &&
              (!second || cursor_->BlobView(kDonneesNumart) == *second);
    }
    if (!equal) {
      cursor_->Reset();
      on_record_ = false;
    }
  }
  no_match_ = !on_record_;
}

void StoreTable::MoveFirst() {
  RequireOpen();
  StartCursor(Cached(indexed_ ? kWalkIndexed : kWalkStored, [this] { return WalkSql(""); }));
}

void StoreTable::MoveNext() {
  RequireRecord();
  Step();
}

std::int64_t StoreTable::RecordCount() const {
  RequireOpen();
  return rows_;
}

Table::Bookmark StoreTable::GetBookmark() const {
  RequireRecord();
  return cursor_->Int(0);
}

void StoreTable::GoToBookmark(Bookmark bookmark) {
  RequireOpen();
  if (!indexed_) {
    SqliteStatement& statement = Statement(WalkSql("id >= ?1"));
    statement.BindInt(1, bookmark);
    StartCursor(statement);
  } else {
    SqliteStatement& keys =
        Statement(std::string("SELECT id, ") + layout_.key1 + ", " + layout_.key2 + ", seal FROM " +
                  layout_.table + " WHERE id = ?1");
    keys.BindInt(1, bookmark);
    const int rc = keys.Step();
    if (rc != SQLITE_ROW) {
      keys.Reset();
      // Every id up to the table's count has its row.
      if (rc == SQLITE_DONE && (bookmark < 1 || bookmark > rows_)) {
        throw RunTimeError(QStringLiteral("Signet non valide"));
      }
      Damaged();
    }
    if (KeysSeal(bookmark, keys.BlobView(1), keys.BlobView(2)) != keys.Int(3)) {
      keys.Reset();
      Damaged();
    }
    SqliteStatement& statement = Statement(
        WalkSql(std::string("(") + layout_.key1 + ", " + layout_.key2 + ", id) >= (?1, ?2, ?3)"));
    statement.BindBlob(1, keys.BlobView(1));
    statement.BindBlob(2, keys.BlobView(2));
    statement.BindInt(3, bookmark);
    keys.Reset();
    StartCursor(statement);
  }
  if (!on_record_ || cursor_->Int(0) != bookmark) {
    on_record_ = false;
    throw RunTimeError(QStringLiteral("Signet non valide"));
  }
}

StoreTable::Field StoreTable::FieldOf(QStringView name) const {
  struct Known {
    StoreTableKind table;
    QStringView name;
    Field field;
  };
  using K = StoreTableKind;
  static const Known kFields[] = {
      {K::kDonnees, u"référence", Field::kReference},
      {K::kDonnees, u"numart", Field::kNumart},
      {K::kDonnees, u"contenu", Field::kContenu},
      {K::kDico, u"mot", Field::kMot},
      {K::kDico, u"liste", Field::kListe},
      {K::kParametres, u"nbarticles", Field::kNbarticles},
  };
  // Callers nearly always spell the name exactly: that is tried first, as
  // it is much cheaper than comparing case aside.
  for (const Known& known : kFields) {
    if (kind_ == known.table && name == known.name) return known.field;
  }
  for (const Known& known : kFields) {
    if (kind_ == known.table && name.compare(known.name, Qt::CaseInsensitive) == 0) {
      return known.field;
    }
  }
  throw RunTimeError(
      QStringLiteral("Champ inconnu dans la table %1 : %2").arg(layout_.display_name, name));
}

QString StoreTable::Text(QStringView field) const {
  RequireOpen();
  const Field which = FieldOf(field);
  RequireRecord();
  switch (which) {
    case Field::kReference:
      return references_.TextOf(cursor_->BlobView(kDonneesReference));
    case Field::kNumart:
      return BlobText(*cursor_, kDonneesNumart);
    case Field::kMot:
      return FromOrderedKeyBytes(cursor_->BlobView(kDicoMot));
    case Field::kNbarticles: {
      const std::optional<QByteArrayView> bytes =
          OpenRowBlob(cursor_->BlobView(kParametresNbarticles), RowSeed({cursor_->Int(0)}));
      if (!bytes) Damaged();
      return FromUtf16BigEndian(bytes->data(), int(bytes->size()));
    }
    case Field::kListe:
      return StoredTextOf(*cursor_, kDicoListeWide, kDicoListe);
    case Field::kContenu: {
      if (cursor_ == cached_[kSeekTwoKeys] && !cursor_->IsNull(kSeekArticleContenu)) {
        return StoredTextOf(*cursor_, kSeekArticleForm, kSeekArticleContenu);
      }
      // Elsewhere contenu is read apart so that walks never load article texts.
      SqliteStatement& read = Cached(kReadContenu, [] {
        return std::string("SELECT form, contenu FROM contenus WHERE id = ?1");
      });
      read.BindInt(1, cursor_->Int(0));
      // Every article has its contenu.
      if (read.Step() != SQLITE_ROW) {
        read.Reset();
        Damaged();
      }
      QString text = StoredTextOf(read, 0, 1, cursor_->Int(0));
      read.Reset();
      return text;
    }
  }
  return QString();
}

QString StoreTable::StoredTextOf(const SqliteStatement& row, int form_column, int bytes_column,
                                 std::int64_t id) const {
  if (id < 0) id = row.Int(0);
  const std::int64_t form = row.Int(form_column);
  const std::optional<QByteArrayView> bytes =
      OpenRowBlob(row.BlobView(bytes_column), RowSeed({id, form}));
  if (!bytes || form < 0 || form > kAllTextForms) Damaged();
  std::optional<QString> text;
  if (form & kCompressedText) {
    // Only contenus are compressed.
    if (kind_ != StoreTableKind::kDonnees) Damaged();
    text = DecodeStoredText(int(form & ~kCompressedText), Decompressed(id, *bytes));
  } else {
    text = DecodeStoredText(int(form), *bytes);
  }
  if (!text) Damaged();
  return std::move(*text);
}

QByteArrayView StoreTable::Decompressed(std::int64_t id, QByteArrayView compressed) const {
  if (!contenu_start_) {
    contenu_start_ = ReadStoreDictionary(*db_, kContenuDictionary);
    if (!contenu_start_) Damaged();
  }
  // Its prefix: the beginnings of contenus, then the article's folded text.
  SqliteStatement& read = Cached(
      kReadFolded, [] { return std::string("SELECT form, folded FROM textes WHERE id = ?1"); });
  read.BindInt(1, id);
  // Every article has its folded text.
  if (read.Step() != SQLITE_ROW) {
    read.Reset();
    Damaged();
  }
  const std::optional<QByteArrayView> folded =
      OpenFoldedText(id, read.Int(0), read.BlobView(1), *db_, folded_dictionary_, folded_);
  if (!folded) {
    read.Reset();
    Damaged();
  }
  prefix_ = *contenu_start_;
  prefix_ += *folded;
  read.Reset();
  // No contenu is near a gigabyte: a larger one is damage.
  if (!DecompressAfterPrefix(compressed, prefix_, qsizetype(1) << 30, contenu_)) Damaged();
  return contenu_;
}

PostingList StoreTable::List(QStringView field) const {
  QString text = Text(field);
  text.truncate(text.size() - text.size() % kKeyLength);
  return text;
}

void StoreTable::Close() {
  cursor_ = nullptr;
  cached_.fill(nullptr);
  statements_.clear();
  on_record_ = false;
  closed_ = true;
}

}  // namespace sorvane
