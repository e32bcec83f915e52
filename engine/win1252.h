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

namespace sorvane {

// The character that Windows-1252 assigns to `byte`.
QChar Win1252Char(unsigned char byte);
// The byte of `c`, or -1 when Windows-1252 cannot hold it.
int Win1252Byte(QChar c);

QString DecodeWin1252(QByteArrayView bytes);
// A character that Windows-1252 cannot hold becomes '?'.
QByteArray EncodeWin1252(QStringView text);

}  // namespace sorvane
