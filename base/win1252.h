// Windows-1252 text <-> bytes, byte for character. Article keys, the result
// file and RTF sources are Windows-1252: every byte maps to one character,
// including the five bytes the code page leaves undefined
// (129, 141, 143, 144, 157 <-> U+0081, U+008D, U+008F, U+0090, U+009D).
//   DecodeWin1252("\x80\x9c") == "€œ"     EncodeWin1252("€œ") == "\x80\x9c"
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>
#include <cstdint>

namespace sorvane {

namespace win1252_internal {
// Bytes 128..159; the undefined ones map to the C1 control of the same code.
inline constexpr char16_t kHighTable[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace win1252_internal

// The character that Windows-1252 assigns to `byte`. Inline: the RTF reader
// and the key builders call it for every escaped character.
inline QChar Win1252Char(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return QChar(win1252_internal::kHighTable[byte - 0x80]);
  return QChar(char16_t(byte));
}
// The byte of `c`, or -1 when Windows-1252 cannot hold it.
int Win1252Byte(QChar c);
// Win1252Byte of every UTF-16 code unit, indexed by it: one load a
// character and no branch, for loops where the characters of bytes
// 128..159 come too often for a branch to guess.
const int16_t* Win1252ByteTable();

QString DecodeWin1252(QByteArrayView bytes);
// A character that Windows-1252 cannot hold becomes '?'.
QByteArray EncodeWin1252(QStringView text);

// Writes the byte of each character of `text` to out[0..size); false (out
// then undefined) when a character has none.
bool EncodeWin1252Exactly(QStringView text, char* out);

}  // namespace sorvane
