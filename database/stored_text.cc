/*
 * Turns a long text into a form number with its bytes, and back. Encoding settles the characters
 * first, then the compact list, and compresses last; decoding peels these off in reverse. The form
 * must travel with the bytes, because decoding goes by it alone.
 */
#include "database/stored_text.h"

#include "base/win1252.h"
#include "database/compressed_blob.h"
#include "database/key_list.h"
#include "database/sort_key.h"

namespace sorvane {
namespace {

// No text of a library is near this size: a larger one is damage.
constexpr qsizetype kLargestText = qsizetype(1) << 30;

}  // namespace

StoredText EncodeStoredText(const QString& text) {
  QByteArray bytes(text.size(), Qt::Uninitialized);
  if (EncodeWin1252Exactly(text, bytes.data())) return {0, std::move(bytes)};
  return {kWideText, Utf16BigEndian(text)};
}

StoredText EncodeStoredList(const QString& list) {
  StoredText stored = EncodeStoredText(list);
  if (stored.form == 0) {
    // Compaction works on Windows-1252 bytes, so a wide list keeps its plain form; decoding
    // refuses the two bits together.
    if (std::optional<QByteArray> compact = CompactKeyList(stored.bytes)) {
      stored = {kKeyList, std::move(*compact)};
    }
  }
  return stored;
}

void CompressStoredText(StoredText& stored, const Compressor& compressor) {
  // One bit can record one pass only: compressing again would leave bytes that a single
  // decompression does not restore.
  if (stored.form & kCompressedText) return;
  if (std::optional<QByteArray> smaller = compressor.CompressWherePays(stored.bytes)) {
    stored.form |= kCompressedText;
    stored.bytes = std::move(*smaller);
  }
}

std::optional<QString> DecodeStoredText(int form, QByteArrayView bytes,
                                        const Decompressor* decompressor) {
  if ((form & ~kAllTextForms) != 0) return std::nullopt;
  // A compact list is of Windows-1252 keys.
  if ((form & kKeyList) && (form & kWideText)) return std::nullopt;
  // Owns the decompressed bytes that `text` views, so it must outlive the branch that fills it.
  QByteArray whole;
  QByteArrayView text = bytes;
  if (form & kCompressedText) {
    if (!decompressor || !decompressor->Decompress(bytes, kLargestText, whole)) {
      return std::nullopt;
    }
    text = whole;
  }
  if (form & kKeyList) return ExpandKeyList(text);
  if (form & kWideText) {
    if (text.size() % 2 != 0) return std::nullopt;
    return FromUtf16BigEndian(text.data(), int(text.size()));
  }
  return DecodeWin1252(text);
}

}  // namespace sorvane
