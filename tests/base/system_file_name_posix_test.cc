#include <gtest/gtest.h>

#include <QDir>

#include "base/system_file_name.h"

namespace sorvane {
namespace {

// Each name's bytes, the name the program holds, and back to the same bytes.
TEST(SystemFileNameTest, EveryByteSurvivesTheRoundTrip) {
  const struct {
    QByteArray bytes;
    QString name;
  } cases[] = {
      {"talvena.dat", u"talvena.dat"_qs},
      {"lat\xC3\xA9.dat", u"laté.dat"_qs},                   // UTF-8
      {"lat\xE9.dat", u"lat\xDCE9.dat"_qs},                  // Latin-1
      {"\xC3\xA9\xE9", u"é\xDCE9"_qs},                       // both in one name
      {"a\xC3", u"a\xDCC3"_qs},                              // a sequence cut short
      {"\xC3(", u"\xDCC3("_qs},                              // a missing continuation
      {"\xC0\xAF", u"\xDCC0\xDCAF"_qs},                      // an overlong "/"
      {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"_qs},            // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"_qs},  // past U+10FFFF
      {"\xF0\x9F\x93\x9A", u"\U0001F4DA"_qs},                // four bytes, a pair of units
      {"\x80\xFF", u"\xDC80\xDCFF"_qs},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileNameFromSystem(c.bytes), c.name) << c.bytes.toHex().constData();
    EXPECT_EQ(SystemFileName(c.name), c.bytes) << c.bytes.toHex().constData();
  }
  // A pair whose low unit falls in the escaped range is a character, not a byte.
  EXPECT_EQ(SystemFileName(u"\U000F0C80"_qs), "\xF3\xB0\xB2\x80");
}

TEST(AbsoluteFileNameTest, KeepsEscapedBytes) {
  EXPECT_EQ(AbsoluteFileName(u"/data/./x/../lat\xDCE9.dat"_qs), u"/data/lat\xDCE9.dat"_qs);
  EXPECT_EQ(AbsoluteFileName(u"lat\xDCE9.dat"_qs), QDir::currentPath() + u"/lat\xDCE9.dat"_qs);
}

}  // namespace
}  // namespace sorvane
