#include "database/stored_text.h"

#include "database/sort_key.h"
#include "base/win1252.h"

namespace sorvane {

StoredText EncodeStoredText(const QString& text) {
  QByteArray bytes(text.size(), Qt::Uninitialized);
  if (!EncodeWin1252Exactly(text, bytes.data())) return {true, Utf16BigEndian(text)};
  return {false, bytes};
}

QString DecodeStoredText(bool wide, const QByteArray& bytes) {
  if (wide) return FromUtf16BigEndian(bytes.constData(), int(bytes.size()));
  return DecodeWin1252(bytes);
}

}  // namespace sorvane
