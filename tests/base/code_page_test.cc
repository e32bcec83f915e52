// The code pages read the same on every platform: the same tables are
// checked against iconv's reading on Linux and against MultiByteToWideChar
// as code_page_windows.cc corrects it on Windows.
#include "base/code_page.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

namespace sorvane {
namespace {

QString Decoded(int code_page, QByteArrayView bytes) {
  CodePageDecoder decoder(code_page);
  QString out;
  decoder.AppendDecoded(bytes, out);
  return out;
}

QString Units(QString text) {
  QStringList units;
  for (QChar c : text) units << QString::number(c.unicode(), 16).toUpper().rightJustified(4, '0');
  return units.join(' ');
}

// Each byte of the high half of every single-byte code page the documents
// may name, decoded alone, as iconv decodes it on Debian 12.
TEST(CodePageDecoder, SingleByteCodePagesReadAsTheCLibraryReadsThem) {
  QFile file(SORVANE_FIXTURES_DIR "/code_pages/single_byte_high_halves.txt");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
  int pages = 0;
  while (!file.atEnd()) {
    const QString line = QString::fromLatin1(file.readLine()).trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    const QStringList fields = line.split(' ');
    ASSERT_EQ(fields.size(), 129) << line.toStdString();
    const int code_page = fields[0].toInt();
    ++pages;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
      const char in = char(byte);
      EXPECT_EQ(Units(Decoded(code_page, QByteArrayView(&in, 1))), fields[byte - 0x7F])
          << "code page " << code_page << ", byte " << std::hex << byte;
    }
  }
  EXPECT_EQ(pages, 15);
}

TEST(CodePageDecoder, MultiByteSequencesAndMarks) {
  const struct {
    int code_page;
    QByteArray bytes;
    const char* units;
  } cases[] = {
      // Each byte that does not begin a sequence gives U+FFFD; the next byte
      // starts again.
      {932, "\x82", "FFFD"},                      // cut short
      {932, "\x82\x40", "FFFD 0040"},             // no such pair
      {932, "\x82\xa0", "3042"},                  // あ
      {932, "\xf0\x40", "E000"},                  // the user-defined rows
      {932, "\xfd", "FFFD"},                      // a byte of no sequence
      {936, "\x81\x40", "4E02"},                  // 丂
      {936, "\xa1\x40", "FFFD 0040"},             // user-defined: refused
      {949, "\x80", "FFFD"},                      //
      {949, "\xb0\xa1", "AC00"},                  // 가
      {950, "\x80", "0080"},                      //
      {950, "\x81\x40", "FFFD 0040"},             // user-defined: refused
      {950, "\xc6\xa1", "F6B1"},                  // but these rows are the C library's too
      {950, "\xa7\x41", "4F60"},                  // 你
      {1361, "\x88\x61", "AC00"},                 // 가
      {65001, "\xc3\xa9", "00E9"},                //
      {65001, "\xc3(", "FFFD 0028"},              // a missing continuation
      {65001, "\xe2\x82", "FFFD FFFD"},           // cut short
      {65001, "\xed\xa0\x80", "FFFD FFFD FFFD"},  // an encoded surrogate
      {65001, "\xc0\xaf", "FFFD FFFD"},           // an overlong "/"
      // A letter and the combining marks after it make one letter, as the C
      // library makes them.
      {1258, "\xe2\xec", "1EA5"},        // â + acute: ấ
      {1258, "\xe2\xf2", "1EAD"},        // â + dot below: ậ, whose marks come in another order
      {1258, "\xd3\xde", "1E4C"},        // Ó + tilde: Ṍ
      {1258, "\xc3\xf2", "1EB6"},        // Ă + dot below
      {1258, "\xa8\xcc", "1FED"},        // a spacing diaeresis + grave
      {1258, "\xe0\xcc", "00E0 0300"},   // à + grave: no such letter
      {1258, "a\xec\xf2", "00E1 0323"},  // one mark at most
      {1258, "a\xf2\xec", "1EA1 0301"},
      {1258, "O\xde\xec", "00D5 0301"},
      {1258, "\xe0\x81\xe2", "00E0 FFFD 00E2"},  // a byte that does not decode between
      {1255, "\xe0\xc7", "FB2E"},                // alef + patah
      {1255, "\xe0\xc7\xc8", "FB2E 05B8"},
      {1255, "\xe9\xd1", "05D9 05C1"},  // no such letter
      {1255, "\xf9\xcc\xd1", "FB2C"},   // shin + dagesh + shin dot, in either order
      {1255, "\xf9\xd1\xcc", "FB2C"},
      {1255, "\xe0\xca\xe1", "05D0 FFFD 05D1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Units(Decoded(c.code_page, c.bytes)), c.units)
        << "code page " << c.code_page << ": " << c.bytes.toHex(' ').constData();
  }
}

// Each call decodes its bytes whole: a mark at the start of a call does not
// reach back to the letter of the call before.
TEST(CodePageDecoder, AMarkDoesNotJoinTheLetterOfTheCallBefore) {
  CodePageDecoder decoder(1258);
  QString out;
  decoder.AppendDecoded("\xe2", out);
  decoder.AppendDecoded("\xec", out);
  EXPECT_EQ(Units(out), "00E2 0301");
}

TEST(CodePageDecoder, AnUnknownCodePageReadsAsWindows1252) {
  EXPECT_EQ(CodePageDecoder(99999).code_page(), kWindows1252);
  EXPECT_EQ(Decoded(99999, "\x80\xe9\x81"), QString::fromUtf8("€é\xC2\x81"));
}

}  // namespace
}  // namespace sorvane
