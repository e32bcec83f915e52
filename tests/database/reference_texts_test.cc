#include "database/reference_texts.h"

#include <gtest/gtest.h>

#include <QString>
#include <vector>

namespace sorvane {
namespace {

QByteArray Utf16BigEndian(const QString& text) {
  QByteArray bytes;
  for (const QChar c : text) bytes.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
  return bytes;
}

// Whatever the order of reading and however many values there are (more
// than are kept, so that some replace others), each bytes give their text.
TEST(ReferenceTexts, EachValueGivesItsTextWhateverWasReadBefore) {
  std::vector<QString> values;
  for (int i = 0; i < 40; ++i) values.push_back(QStringLiteral("C%1é").arg(i));
  const struct {
    const char* name;
    int distinct, step;
  } orders[] = {{"one value", 1, 1},       {"a few in turn", 3, 1}, {"as many as kept", 16, 1},
                {"more than kept", 17, 1}, {"many", 40, 7},         {"backwards", 20, 19}};
  for (const auto& order : orders) {
    SCOPED_TRACE(order.name);
    ReferenceTexts texts;
    for (int n = 0, at = 0; n < 200; ++n, at = (at + order.step) % order.distinct) {
      ASSERT_EQ(texts.TextOf(Utf16BigEndian(values[at])), values[at]) << n;
    }
  }
}

}  // namespace
}  // namespace sorvane
