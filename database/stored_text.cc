#include "database/stored_text.h"

#include "base/win1252.h"
#include "database/compressed_blob.h"
#include "database/sort_key.h"

namespace sorvane {
namespace {

// No text of a library is near this size: a larger one is damage.
constexpr qsizetype kLargestText = qsizetype(1) << 30;

}  // namespace

StoredText EncodeStoredText(const QString& text, bool compress) {
  QByteArray bytes(text.size(), Qt::Uninitialized);
  StoredText stored{0, {}};
  if (EncodeWin1252Exactly(text, bytes.data())) {
    stored.bytes = std::move(bytes);
  } else {
    stored = {kWideText, Utf16BigEndian(text)};
  }
  if (compress) {
    if (std::optional<QByteArray> smaller = CompressWherePays(stored.bytes)) {
      stored.form |= kCompressedText;
      stored.bytes = std::move(*smaller);
    }
  }
  return stored;
}

std::optional<QString> DecodeStoredText(int form, const QByteArray& bytes) {
  if ((form & ~(kWideText | kCompressedText)) != 0) return std::nullopt;
  QByteArray whole;
  const QByteArray* text = &bytes;
  if (form & kCompressedText) {
    if (!Decompress(bytes, kLargestText, whole)) return std::nullopt;
    text = &whole;
  }
  if (form & kWideText) {
    if (text->size() % 2 != 0) return std::nullopt;
    return FromUtf16BigEndian(text->constData(), int(text->size()));
  }
  return DecodeWin1252(*text);
}

}  // namespace sorvane
