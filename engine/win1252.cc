/*
 * Converts between Windows-1252 bytes and UTF-16 units one for one, so output length equals input
 * length. Both directions share one table for bytes 128 to 159; every other byte equals its code
 * point, and any byte string survives decoding then encoding.
 */
#include "engine/win1252.h"

#include <array>

namespace sorvane {
namespace {

// Bytes 128..159; the undefined ones map to the C1 control of the same code.
constexpr std::array<char16_t, 32> kHighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

QChar Win1252Char(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return QChar(kHighTable[byte - 0x80]);
  return QChar(char16_t(byte));
}

int Win1252Byte(QChar c) {
  const char16_t u = c.unicode();
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
  // The index found gives the byte: U+0153 sits at 28, hence 0x9C. U+0080 is not in the table, so
  // it yields -1.
  for (int i = 0; i < int(kHighTable.size()); ++i) {
    if (kHighTable[i] == u) return 0x80 + i;
  }
  return -1;
}

QString DecodeWin1252(QByteArrayView bytes) {
  // Left unfilled because the loop writes every position.
  QString text(bytes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (qsizetype i = 0; i < bytes.size(); ++i) out[i] = Win1252Char(uchar(bytes[i]));
  return text;
}

QByteArray EncodeWin1252(QStringView text) {
  QByteArray bytes(text.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const int b = Win1252Byte(text[i]);
    // A surrogate pair becomes two '?', as each half is looked up alone.
    bytes[i] = b < 0 ? '?' : char(b);
  }
  return bytes;
}

}  // namespace sorvane
