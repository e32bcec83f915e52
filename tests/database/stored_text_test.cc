#include "database/stored_text.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

TEST(StoredText, CompressedWherePaysAndReadBackWhole) {
  const QString rtf = u"{\\rtf1\\ansi Article L. 132-1 : les clauses abusives… "_qs.repeated(40);
  const struct {
    QString text;
    int form;
  } kCases[] = {
      {u"court"_qs, 0},
      {rtf, kCompressedText},
      {rtf + u"σοφία"_qs, kWideText | kCompressedText},
      {u"σοφία"_qs, kWideText},
  };
  for (const auto& c : kCases) {
    const StoredText stored = EncodeStoredText(c.text, true);
    EXPECT_EQ(stored.form, c.form) << c.text.size();
    EXPECT_EQ(DecodeStoredText(stored.form, stored.bytes), c.text);
  }
  EXPECT_EQ(EncodeStoredText(rtf).form, 0);  // compressed only when asked
}

TEST(StoredText, DamagedBytesOrFormsAreRefused) {
  const StoredText stored = EncodeStoredText(u"clause abusive "_qs.repeated(100), true);
  ASSERT_EQ(stored.form, kCompressedText);
  for (const QByteArray& damaged : {stored.bytes.left(stored.bytes.size() - 1), stored.bytes + "x",
                                    QByteArray("abcd"), QByteArray()}) {
    EXPECT_FALSE(DecodeStoredText(kCompressedText, damaged)) << damaged.size();
  }
  EXPECT_FALSE(DecodeStoredText(4, QByteArray("abc")));          // a form of no known bit
  EXPECT_FALSE(DecodeStoredText(kWideText, QByteArray("abc")));  // half a UTF-16 unit
}

}  // namespace
}  // namespace sorvane
