#include "database/stored_text.h"

#include "database/sort_key.h"
#include "engine/win1252.h"

namespace sorvane {

StoredText EncodeStoredText(const QString& text) {
  QByteArray bytes(text.size(), Qt::Uninitialized);
  char* out = bytes.data();  // detached once, then written in place
  const QChar* in = text.constData();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = in[i].unicode();
    if (u < 0x80) {
      out[i] = char(u);
      continue;
    }
    const int b = Win1252Byte(in[i]);
    if (b < 0) return {true, Utf16BigEndian(text)};
    out[i] = char(b);
  }
  return {false, bytes};
}

QString DecodeStoredText(bool wide, const QByteArray& bytes) {
  if (wide) return FromUtf16BigEndian(bytes.constData(), int(bytes.size()));
  return DecodeWin1252(bytes);
}

}  // namespace sorvane
