#include "database/ordered_key.h"

#include <gtest/gtest.h>

#include <random>

#include "database/sort_key.h"

namespace sorvane {
namespace {

int Sign(int n) { return (n > 0) - (n < 0); }

// The bytes compare as UTF-16 big-endian does, on texts whose units sit on
// both sides of every boundary of the code (and surrogates, and U+0000),
// and every text comes back whole.
TEST(OrderedKey, OrdersAsTheCodeUnitsAndComesBackWhole) {
  const char16_t kUnits[] = {0x0000, 0x0001, 0x0041, 0x007F, 0x0080, 0x00E9, 0x00FF, 0x0100,
                             0x0153, 0x407F, 0x4080, 0x4081, 0xD800, 0xDFFF, 0xE000, 0xFFFF};
  std::mt19937 random(20261225);
  std::vector<QString> texts = {QString()};
  for (int n = 0; n < 400; ++n) {
    QString text;
    const int length = int(random() % 5);
    for (int i = 0; i < length; ++i) text += QChar(kUnits[random() % std::size(kUnits)]);
    texts.push_back(text);
  }
  for (const QString& a : texts) {
    const QByteArray bytes = OrderedKeyBytes(a);
    ASSERT_EQ(FromOrderedKeyBytes(bytes), a);
    for (const QString& b : texts) {
      ASSERT_EQ(Sign(bytes.compare(OrderedKeyBytes(b))),
                Sign(Utf16BigEndian(a).compare(Utf16BigEndian(b))))
          << a.toUtf8().toHex().constData() << " " << b.toUtf8().toHex().constData();
    }
  }
  EXPECT_EQ(OrderedKeyBytes(u"élève").size(), 7);
}

TEST(OrderedKey, BytesEndingInsideAUnitEndTheText) {
  EXPECT_EQ(FromOrderedKeyBytes(QByteArray("ab\x80", 3)), u"ab"_qs);
  EXPECT_EQ(FromOrderedKeyBytes(QByteArray("ab\xc0\x01", 4)), u"ab"_qs);
  EXPECT_EQ(FromOrderedKeyBytes(QByteArray("ab\xc1xy", 5)), u"ab"_qs);
}

}  // namespace
}  // namespace sorvane
