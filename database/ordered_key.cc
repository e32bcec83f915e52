/*
 * Turns code units into one to three bytes each and back, one unit at a time, so that a surrogate
 * pair is coded as two separate units.
 */
#include "database/ordered_key.h"

namespace sorvane {

QByteArray OrderedKeyBytes(QStringView text) {
  QByteArray bytes;
  bytes.reserve(text.size() + text.size() / 4 + 1);
  for (const QChar c : text) {
    const unsigned u = c.unicode();
    if (u < 0x80) {
      bytes.append(char(u));
    } else if (u < 0x4080) {
      // 0x20AC gives v = 0x202C and the bytes 0xA0 0x2C; v stays below 0x4000, so the first byte
      // ends at 0xBF.
      const unsigned v = u - 0x80;
      bytes.append(char(0x80 + (v >> 8)));
      bytes.append(char(v & 0xFF));
    } else {
      const unsigned v = u - 0x4080;
      bytes.append(char(0xC0));
      bytes.append(char(v >> 8));
      bytes.append(char(v & 0xFF));
    }
  }
  return bytes;
}

QString FromOrderedKeyBytes(QByteArrayView bytes) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const qsizetype size = bytes.size();
  // Each unit takes at least one byte, so the byte count is room enough; the truncate at the end
  // cuts the rest.
  QString text(size, Qt::Uninitialized);
  QChar* out = text.data();
  qsizetype i = 0;
  while (i < size) {
    const unsigned first = in[i];
    if (first < 0x80) {
      *out++ = QChar(char16_t(first));
      i += 1;
    } else if (first < 0xC0 && i + 1 < size) {
      *out++ = QChar(char16_t(0x80 + ((first - 0x80) << 8 | in[i + 1])));
      i += 2;
    } else if (first == 0xC0 && i + 2 < size) {
      *out++ = QChar(char16_t(0x4080 + (unsigned(in[i + 1]) << 8 | in[i + 2])));
      i += 3;
    } else {
      break;
    }
  }
  text.truncate(out - text.constData());
  return text;
}

}  // namespace sorvane
