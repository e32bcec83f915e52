/*
 * Reads sealed blobs back from the store and returns nothing on any failure, leaving the caller to
 * report the damage. A folded text passes its seal, then its form bits, then decompression if
 * needed, with a dictionary that stays in the caller's pointer for later calls.
 */
#include "database/store_dictionary.h"

#include "database/sealed_row.h"
#include "database/stored_text.h"

namespace sorvane {
namespace {

// No folded text is near a gigabyte: a larger one is damage.
constexpr qsizetype kLargestText = qsizetype(1) << 30;

}  // namespace

std::optional<QByteArray> ReadStoreDictionary(SqliteDb& db, const char16_t* name) {
  SqliteStatement read;
  if (!read.Prepare(db.get(), "SELECT bytes FROM dictionaries WHERE name = ?1").ok()) {
    return std::nullopt;
  }
  const QString row_name = QString::fromUtf16(name);
  read.BindText(1, row_name);
  if (read.Step() != SQLITE_ROW) return std::nullopt;
  const std::optional<QByteArrayView> bytes =
      OpenRowBlob(read.BlobView(0), RowSeed({NameValue(row_name)}));
  if (!bytes) return std::nullopt;
  // The view reaches into the row of `read`, which is finalized on return, so the bytes are copied
  // out.
  return bytes->toByteArray();
}

std::optional<QByteArrayView> OpenFoldedText(std::int64_t id, std::int64_t form,
                                             QByteArrayView sealed, SqliteDb& db,
                                             std::unique_ptr<Decompressor>& dictionary,
                                             QByteArray& buffer) {
  // The seed covers the form as well as the id.
  std::optional<QByteArrayView> bytes = OpenRowBlob(sealed, RowSeed({id, form}));
  if (!bytes || (form & ~(kWideText | kCompressedText)) != 0) return std::nullopt;
  if (form & kCompressedText) {
    if (!dictionary) {
      const std::optional<QByteArray> trained = ReadStoreDictionary(db, kFoldedDictionary);
      if (!trained) return std::nullopt;
      // Stored only once it is ok: a failed one left in `dictionary` would be used by the next
      // call.
      auto made = std::make_unique<Decompressor>(*trained);
      if (!made->ok()) return std::nullopt;
      dictionary = std::move(made);
    }
    if (!dictionary->Decompress(*bytes, kLargestText, buffer)) return std::nullopt;
    // The result now views `buffer`, which the next decompression overwrites.
    bytes = QByteArrayView(buffer);
  }
  // Tested on the decompressed size: 7 bytes cannot be UTF-16.
  if ((form & kWideText) && bytes->size() % 2 != 0) return std::nullopt;
  return bytes;
}

}  // namespace sorvane
