#include "base/win1252.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

TEST(Win1252, EveryByteRoundTripsThroughOneCharacter) {
  QByteArray all(256, Qt::Uninitialized);
  for (int b = 0; b < 256; ++b) all[b] = char(b);
  const QString text = DecodeWin1252(all);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(EncodeWin1252(text), all);
}

// The table gives each byte's character back its byte and every other
// code unit -1, as Win1252Byte does.
TEST(Win1252, TheByteTableInvertsTheDecoding) {
  const int16_t* table = Win1252ByteTable();
  int held = 0;
  for (int u = 0; u < 0x10000; ++u) {
    const QChar c{char16_t(u)};
    ASSERT_EQ(table[u], Win1252Byte(c)) << u;
    if (table[u] >= 0) {
      ++held;
      ASSERT_EQ(Win1252Char(uchar(table[u])), c) << u;
    }
  }
  EXPECT_EQ(held, 256);
}

TEST(Win1252, MapsTheHighBytesAndTheUndefinedOnes) {
  struct Case {
    int byte;
    char16_t character;
  } cases[] = {{0, 0x0000},   {65, 'A'},     {128, 0x20AC}, {156, 0x0153}, {129, 0x0081},
               {141, 0x008D}, {143, 0x008F}, {144, 0x0090}, {157, 0x009D}, {159, 0x0178},
               {160, 0x00A0}, {233, 0x00E9}, {255, 0x00FF}};
  for (const Case& c : cases) {
    EXPECT_EQ(Win1252Char(uchar(c.byte)).unicode(), c.character) << c.byte;
    EXPECT_EQ(Win1252Byte(QChar(c.character)), c.byte) << c.byte;
  }
}

// Decoding goes by blocks of bytes: each byte, at every place in a block
// and in the tail after the last whole block, decodes like Win1252Char.
TEST(Win1252, DecodesEachByteWhereverItStands) {
  for (int b = 0; b < 256; ++b) {
    for (int at = 0; at < 37; ++at) {
      QByteArray bytes(37, 'a');
      bytes[at] = char(b);
      const QString text = DecodeWin1252(bytes);
      ASSERT_EQ(text.size(), 37);
      QString expected(37, u'a');
      expected[at] = Win1252Char(uchar(b));
      ASSERT_EQ(text, expected) << b << " at " << at;
    }
  }
}

TEST(Win1252, CharactersItCannotHoldBecomeQuestionMarks) {
  EXPECT_EQ(Win1252Byte(QChar(0x0080)), -1);
  EXPECT_EQ(Win1252Byte(QChar(0x4E2D)), -1);
  EXPECT_EQ(EncodeWin1252(QString::fromUtf8("é中€")), QByteArray("\xE9?\x80"));
}

// The exact encoding goes four characters at a time while they are ASCII:
// every character of the code page, at every place of a block and of the
// tail, gives its byte; one it cannot hold, wherever it is, fails.
TEST(Win1252, EncodesExactlyOrFailsWhereverTheCharacterStands) {
  for (int b = 0; b < 256; ++b) {
    for (int at = 0; at < 11; ++at) {
      QString text(11, u'a');
      text[at] = Win1252Char(uchar(b));
      QByteArray expected(11, 'a');
      expected[at] = char(b);
      QByteArray out(11, '\0');
      ASSERT_TRUE(EncodeWin1252Exactly(text, out.data())) << b << " at " << at;
      ASSERT_EQ(out, expected) << b << " at " << at;
    }
  }
  for (int at = 0; at < 11; ++at) {
    QString text(11, u'a');
    text[at] = QChar(0x4E2D);
    QByteArray out(11, '\0');
    EXPECT_FALSE(EncodeWin1252Exactly(text, out.data())) << at;
  }
}

}  // namespace
}  // namespace sorvane
