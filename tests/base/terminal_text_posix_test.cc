// Text for a terminal in a codeset that is not UTF-8, as a Latin-9 or a
// Cyrillic terminal shows it.
#include <gtest/gtest.h>

#include "base/system_file_name.h"
#include "base/terminal_text.h"

namespace sorvane {
namespace {

TEST(TextInCodeset, WritesEachCharacterAsTheTerminalShowsIt) {
  const struct {
    QString text;
    QByteArray codeset;
    QByteArray bytes;
  } cases[] = {
      {QString("rétractation €"), "ISO-8859-15", "r\xE9tractation \xA4"},
      {QString("rétractation"), "UTF-8", "r\xC3\xA9tractation"},
      // A character the codeset lacks: its nearest form, or "?", never a
      // cut line.
      {QString("œuvre é"), "KOI8-R", "oeuvre ?"},
      // A file name's own bytes stay its bytes.
      {FileNameFromSystem("lat\xE9.dat"), "ISO-8859-15", "lat\xE9.dat"},
      {FileNameFromSystem("lat\xE9.dat"), "UTF-8", "lat\xE9.dat"},
      // A codeset iconv does not know: UTF-8.
      {QString("é"), "NO-SUCH-CODESET", "\xC3\xA9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextInCodeset(c.text, c.codeset), c.bytes) << c.codeset.constData();
  }
}

}  // namespace
}  // namespace sorvane
