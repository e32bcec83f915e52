#include "database/distinct_grams.h"

#include <gtest/gtest.h>

#include <QString>

namespace sorvane {
namespace {

// Each text is read after the one before it: a gram seen in an earlier text
// is found again in the next.
TEST(DistinctGrams, EachGramOnceInTheOrderItFirstOccurs) {
  const struct {
    QString text;
    std::vector<std::uint32_t> grams;
  } cases[] = {
      {u"abcabcd"_qs, {0x616263, 0x626361, 0x636162, 0x626364}},
      {u"abcabcd"_qs, {0x616263, 0x626361, 0x636162, 0x626364}},
      {u"aaaa"_qs, {0x616161}},
      {u"ab"_qs, {}},
      {u""_qs, {}},
      {u"été"_qs, {0xE974E9}},
      {u"abc\nabc"_qs, {0x616263, 0x62630A, 0x630A61, 0x0A6162}},
  };
  DistinctGrams distinct;
  std::vector<std::uint32_t> grams{1, 2, 3};  // replaced, not appended to
  for (const auto& c : cases) {
    distinct.Of(QStringView(c.text), grams);
    EXPECT_EQ(grams, c.grams) << c.text.toStdString();
  }
}

// A text in Windows-1252 bytes gives the grams of the same text in UTF-16.
TEST(DistinctGrams, NarrowAndWideFormsAgree) {
  const QString text = u"la vente à l'été, la vente"_qs;
  const QByteArray narrow = text.toLatin1();
  DistinctGrams distinct;
  std::vector<std::uint32_t> from_wide, from_narrow;
  distinct.Of(QStringView(text), from_wide);
  distinct.Of(QByteArrayView(narrow), from_narrow);
  EXPECT_EQ(from_narrow, from_wide);
  EXPECT_FALSE(from_wide.empty());
}

}  // namespace
}  // namespace sorvane
