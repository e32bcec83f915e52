#include "database/access_library.h"

// Debian's mdbtools.h opens extern "C" before it includes glib. The Windows
// build's libmdb, built without GLib, brings its own stand-in, and its
// header names the C library's locale type as POSIX does (MinGW: _locale_t).
#ifdef _WIN32
#define locale_t _locale_t
#include <mdbtools.h>
#undef locale_t
#else
#include <glib.h>
#include <mdbtools.h>
#endif
#include <sys/stat.h>

#include <QSet>
#include <array>
#include <cstring>

#include "base/win1252.h"
#include "database/isolated_reader.h"
#include "database/libmdb_file_name.h"

namespace sorvane {
namespace {

// A long value's header holds a 32-bit word, with the length in its low 30 bits and the storage
// form in its top two, then a 32-bit row pointer at byte 4; inline data starts at byte 12.
constexpr int kMemoHeader = 12;
constexpr quint32 kInlineFlag = 0x80000000u;
constexpr quint32 kSingleRowFlag = 0x40000000u;
constexpr quint32 kLengthMask = 0x3FFFFFFFu;
// Keeps the low 13 bits of a row table entry; the three bits above them are not part of the
// offset.
constexpr int kRowOffsetMask = 0x1FFF;
constexpr unsigned char kDataPage = 0x01;

// Built byte by byte, so neither the alignment of p nor the byte order of the machine matters.
quint32 Le32(const unsigned char* p) {
  return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}
int Le16(const unsigned char* p) { return p[0] | p[1] << 8; }

struct SourceTable {
  const char* name;  // UTF-8, as libmdb gives names
  std::array<const char*, 3> fields;
};
// The position of a table here selects the sink call in ReadRows, and its fields stand in the
// order of that call's arguments; nullptr ends a shorter list. Reorder both places together.
const SourceTable kTables[] = {
    {"données", {"référence", "numart", "contenu"}},
    {"dico", {"mot", "liste", nullptr}},
    {"paramètres", {"nbarticles", nullptr, nullptr}},
};

// Borrows the handle, which must stay open with its catalogue loaded for as long as the reader is
// used.
class AccessReader {
 public:
  AccessReader(MdbHandle* mdb, const QString& path, qint64 file_size)
      : mdb_(mdb), path_(path), file_size_(file_size) {
    page_size_ = int(mdb_->fmt->pg_size);
    page_count_ = page_size_ > 0 ? file_size / page_size_ : 0;
  }

  Status ReadTable(int t, LibrarySink& sink, bool* present) {
    const SourceTable& wanted = kTables[t];
    *present = false;
    MdbTableDef* table = mdb_read_table_by_name(mdb_, const_cast<gchar*>(wanted.name), MDB_TABLE);
    // A missing table is not an error here; ReadHere counts the tables present and fails when
    // there are none.
    if (!table) return Status::Ok();
    *present = true;
    Status s = ReadRows(table, t, sink);
    // The status is held back so that the definition is freed on failure too.
    mdb_free_tabledef(table);
    return s;
  }

 private:
  Status Fail(const QString& why) const {
    return Status::Error(QStringLiteral("Base Access illisible : %1").arg(why));
  }

  Status ReadRows(MdbTableDef* table, int t, LibrarySink& sink) {
    const SourceTable& wanted = kTables[t];
    if (!mdb_read_columns(table)) return Fail(QStringLiteral("colonnes de %1").arg(wanted.name));
    std::array<MdbColumn*, 3> columns{};
    int field_count = 0;
    for (const char* field : wanted.fields) {
      if (!field) break;
      MdbColumn* found = nullptr;
      for (guint i = 0; i < table->columns->len; ++i) {
        auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        if (QString::fromUtf8(column->name)
                .compare(QString::fromUtf8(field), Qt::CaseInsensitive) == 0) {
          found = column;
        }
      }
      if (!found) {
        return Fail(QStringLiteral("champ %1 absent de la table %2")
                        .arg(QString::fromUtf8(field), QString::fromUtf8(wanted.name)));
      }
      if (found->col_type != MDB_TEXT && found->col_type != MDB_MEMO &&
          found->col_type != MDB_OLE) {
        return Fail(
            QStringLiteral("champ %1 d'un type non pris en charge").arg(QString::fromUtf8(field)));
      }
      columns[field_count++] = found;
    }
    mdb_rewind_table(table);
    std::array<QString, 3> values;
    unsigned int fetched = 0;
    // Each fetch moves the columns' start and length to the new row, so its values must be copied
    // out before the next one.
    while (mdb_fetch_row(table)) {
      ++fetched;
      for (int c = 0; c < field_count; ++c) {
        if (!ReadValue(columns[c], &values[c])) {
          return Status::Error(QStringLiteral("Base Access endommagée : %1").arg(path_));
        }
      }
      Status s = t == 0   ? sink.AddArticle(values[0], values[1], values[2])
                 : t == 1 ? sink.AddWord(values[0], values[1])
                          : sink.AddParameter(values[0]);
      if (!s.ok()) return s;
    }
    // The table's definition counts its rows: fewer fetched means pages
    // that could not be read (a truncated or damaged file).
    if (fetched != table->num_rows) {
      return Fail(QStringLiteral("table %1 incomplète (%2 lignes sur %3)")
                      .arg(QString::fromUtf8(wanted.name))
                      .arg(fetched)
                      .arg(table->num_rows));
    }
    return Status::Ok();
  }

  // The value of `column` in the row just fetched; NULL reads as empty.
  bool ReadValue(const MdbColumn* column, QString* value) {
    const int start = column->cur_value_start;
    const int size = column->cur_value_len;
    value->clear();
    // Tested before the bounds, since an empty value has no bytes whose place matters.
    if (size == 0) return true;
    if (start < 0 || size < 0 || start + size > page_size_) return false;
    const unsigned char* raw = mdb_->pg_buf + start;
    if (column->col_type == MDB_TEXT) {
      *value = DecodeJetText(QByteArray(reinterpret_cast<const char*>(raw), size));
      return true;
    }
    QByteArray bytes;
    if (!LongValue(raw, size, &bytes)) return false;
    *value = column->col_type == MDB_OLE ? DecodeWin1252(bytes) : DecodeJetText(bytes);
    return true;
  }

  // The data of a MEMO or OLE value from its header. A value is stored once
  // in the file: a length beyond the file's size is damage, found before
  // anything is read or allocated.
  bool LongValue(const unsigned char* header, int size, QByteArray* data) {
    if (size < kMemoHeader) return false;
    const quint32 word = Le32(header);
    const qint64 total = word & kLengthMask;
    if (total > file_size_) return false;
    if (word & kInlineFlag) {
      // The size counts the header too: a value of 20 bytes can hold at most 8 inline.
      if (total > size - kMemoHeader) return false;
      *data = QByteArray(reinterpret_cast<const char*>(header + kMemoHeader), int(total));
      return true;
    }
    const quint32 pointer = Le32(header + 4);
    if (word & kSingleRowFlag) {
      QByteArray row;
      if (!LongValueRow(pointer, &row) || row.size() < total) return false;
      row.truncate(total);
      *data = row;
      return true;
    }
    // A chain: each row starts with the pointer of the next. Every row adds
    // at least one byte, so the walk ends within `total` rows; a row met
    // twice is a loop, damage, whatever length the header claims.
    quint32 next = pointer;
    QSet<quint32> visited;
    data->clear();
    while (data->size() < total) {
      // A zero pointer before `total` bytes are gathered means the chain stops short.
      if (next == 0 || visited.contains(next)) return false;
      visited.insert(next);
      QByteArray row;
      // Four bytes would be the next pointer and no data, so the walk would not advance.
      if (!LongValueRow(next, &row) || row.size() <= 4) return false;
      next = Le32(reinterpret_cast<const unsigned char*>(row.constData()));
      data->append(row.constData() + 4, row.size() - 4);
    }
    // The last row may carry more than is needed: with a total of 5000, rows giving 4000 and 1200
    // bytes are cut from 5200 to 5000.
    data->truncate(total);
    return true;
  }

  // The bytes of row `pointer & 0xFF` of data page `pointer >> 8`.
  bool LongValueRow(quint32 pointer, QByteArray* row) {
    // For example, pointer 0x00012305 means row 5 of page 0x123, which is 291.
    const quint32 page = pointer >> 8;
    const int number = int(pointer & 0xFF);
    if (page == 0 || qint64(page) >= page_count_) return false;
    // The page goes into the alternate buffer because pg_buf still holds the current row, whose
    // remaining columns are yet to be read.
    if (mdb_read_alt_pg(mdb_, page) != page_size_) return false;
    const unsigned char* buffer = mdb_->alt_pg_buf;
    if (buffer[0] != kDataPage) return false;
    const int count_at = mdb_->fmt->row_count_offset;
    const int rows = Le16(buffer + count_at);
    const int table_end = count_at + 2 + rows * 2;
    if (number >= rows || table_end > page_size_) return false;
    const int start = Le16(buffer + count_at + 2 + number * 2) & kRowOffsetMask;
    // Rows fill the page from its end downwards, so a row ends where the one before it starts. In
    // a 4096-byte page with offsets 4000 and 3900, row 0 has 96 bytes and row 1 has 100.
    const int end =
        number == 0 ? page_size_ : Le16(buffer + count_at + number * 2) & kRowOffsetMask;
    if (start < table_end || end <= start || end > page_size_) return false;
    *row = QByteArray(reinterpret_cast<const char*>(buffer + start), end - start);
    return true;
  }

  MdbHandle* mdb_;
  QString path_;
  qint64 file_size_;
  int page_size_ = 0;
  qint64 page_count_ = 0;
};

}  // namespace

bool LooksLikeAccess(const QByteArray& head) {
  // 21 bytes are needed to reach the version byte at 0x14. The signature's 16 bytes include the
  // closing NUL, hence the explicit lengths below.
  if (head.size() < 0x15) return false;
  const QByteArray signature = head.mid(4, 16);
  const bool jet = signature == QByteArray("Standard Jet DB\0", 16) ||
                   signature == QByteArray("Standard ACE DB\0", 16);
  return jet && uchar(head[0x14]) >= MDB_VER_JET4;
}

// After the marker FF FE, text starts with one byte per character, and a zero byte switches
// between one and two bytes. FF FE 41 00 AC 20 00 42 gives A, then U+20AC from the pair AC 20,
// then B.
QString DecodeJetText(const QByteArray& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype n = bytes.size();
  QString text;
  if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
    text.reserve(n);
    bool compressed = true;
    qsizetype i = 2;
    while (i < n) {
      if (p[i] == 0) {
        compressed = !compressed;
        ++i;
      } else if (compressed) {
        text += QChar(char16_t(p[i]));
        ++i;
      } else if (i + 1 < n) {
        text += QChar(char16_t(p[i] | p[i + 1] << 8));
        i += 2;
      } else {
        // Half a character at the end is dropped.
        break;
      }
    }
    return text;
  }
  // Without the marker the bytes are plain little-endian UTF-16; an odd last byte is ignored.
  text.resize(n / 2);
  QChar* out = text.data();
  for (qsizetype i = 0; i + 1 < n; i += 2) out[i / 2] = QChar(char16_t(p[i] | p[i + 1] << 8));
  return text;
}

namespace {

// Reads the file in this process. libmdb trusts the file's structure, so a
// damaged file can crash it: ReadAccessLibrary runs this in a child.
Status ReadHere(const QString& path, const QByteArray& name, qint64 file_size, LibrarySink& sink) {
  MdbHandle* mdb = mdb_open(name.constData(), MDB_NOFLAGS);
  if (!mdb) return Status::Error(QStringLiteral("Base Access illisible : %1").arg(path));
  if (mdb->fmt->pg_size <= 0 || file_size % mdb->fmt->pg_size != 0) {
    mdb_close(mdb);
    return Status::Error(QStringLiteral("Base Access tronquée : %1").arg(path));
  }
  Status s = Status::Ok();
  if (!mdb_read_catalog(mdb, MDB_TABLE)) {
    // A Jet 4 file whose catalog cannot be read is damaged: the same answer
    // whether libmdb refuses the catalog (mdbtools 1.0.1, the Windows build)
    // or crashes on it in the child (1.0.0, Debian's).
    s = Status::Error(QStringLiteral("Base Access endommagée : %1").arg(path));
  } else {
    AccessReader reader(mdb, path, file_size);
    int present = 0;
    for (int t = 0; t < 3 && s.ok(); ++t) {
      bool here = false;
      s = reader.ReadTable(t, sink, &here);
      present += here;
    }
    if (s.ok() && present == 0) {
      s = Status::Error(
          QStringLiteral("Base Access sans table données, dico ni paramètres : %1").arg(path));
    }
  }
  mdb_close(mdb);
  return s;
}

// The size of the file the system names `name`; 0 when unknown.
qint64 FileSize(const QByteArray& name) {
  struct stat info {};
  return ::stat(name.constData(), &info) == 0 ? qint64(info.st_size) : 0;
}

}  // namespace

Status ReadAccessLibraryInProcess(const QString& path, LibrarySink& sink) {
  const QByteArray name = LibmdbFileName(path);
  return ReadHere(path, name, FileSize(name), sink);
}

namespace {

constexpr PathReader kAccessReader{"access", ReadAccessLibraryInProcess};
SORVANE_REGISTER_ISOLATED_READER(access_reader_registration, kAccessReader);

}  // namespace

Status ReadAccessLibrary(const QString& path, LibrarySink& sink) {
  return RunIsolated(kAccessReader, path, sink,
                     QStringLiteral("Base Access endommagée : %1").arg(path));
}

}  // namespace sorvane
