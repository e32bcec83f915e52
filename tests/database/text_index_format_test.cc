// The lists of the text index are validated as they are read, against the
// library's number of articles: a list that breaks a rule is refused whole,
// never read in part, and nothing is sized after what a list claims.
#include "database/text_index_format.h"

#include <gtest/gtest.h>

#include <cstring>

namespace sorvane {
namespace {

QByteArray Refs(std::initializer_list<SlotRef> refs) { return RefsBytes(refs); }

TEST(TextIndexFormat, RefsHaveValidSlotsInOrderAndIdsOfTheLibrary) {
  const std::uint32_t a1 = std::uint32_t(SlotOf(1, 1)), a2 = std::uint32_t(SlotOf(1, 2)),
                      k9 = std::uint32_t(SlotOf(11, 999999));
  const struct {
    QByteArray bytes;
    bool valid;
  } cases[] = {
      {QByteArray(), true},
      {Refs({{a1, 3}, {a2, 1}, {k9, 10}}), true},
      {Refs({{a2, 3}, {a1, 1}}), false},  // slots out of order
      {Refs({{a1, 3}, {a1, 4}}), false},  // a slot twice
      {Refs({{a1, 0xFFFFFFF0}}), false},  // an id past the library
      {Refs({{a1, 0xF0000000}}), false},
      {Refs({{a1, 0}}), false},
      {Refs({{7, 1}}), false},  // no category's slot
      {Refs({{std::uint32_t(SlotOf(12, 0)), 1}}), false},
      {Refs({{a1, 1}}).left(5), false},  // shorter than a pair
      {QByteArray(3, 'x'), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadRefs(c.bytes, 10).has_value(), c.valid) << c.bytes.toHex().toStdString();
  }
  // More refs than the library has articles.
  EXPECT_FALSE(ReadRefs(Refs({{a1, 1}, {a2, 2}, {k9, 2}}), 2));
}

TEST(TextIndexFormat, WalkKeysAreWholeKeysOfTheirCategory) {
  const auto bytes = [](const QString& keys) {
    return QByteArray(reinterpret_cast<const char*>(keys.constData()), keys.size() * 2);
  };
  const QString a1 = QStringLiteral("A") + QChar(0) + QChar(0) + QChar(1);
  const QString c2 = QStringLiteral("C") + QChar(0) + QChar(0) + QChar(2);
  EXPECT_EQ(ReadWalkKeys(bytes(a1 + c2), 0, 2), a1 + c2);
  EXPECT_EQ(ReadWalkKeys(bytes(a1 + a1), 1, 5), a1 + a1);
  EXPECT_FALSE(ReadWalkKeys(bytes(a1 + c2), 1, 2));        // a key of another category
  EXPECT_FALSE(ReadWalkKeys(bytes(a1 + c2), 0, 1));        // more keys than records
  EXPECT_FALSE(ReadWalkKeys(bytes(a1).left(6), 0, 1));     // half a key
  EXPECT_FALSE(ReadWalkKeys(bytes(u"Z\0\0\1"_qs), 0, 1));  // no category's letter
}

}  // namespace
}  // namespace sorvane
