// Any source: the reader never fails, and reading the bytes gives the same
// text as reading the Windows-1252 characters that stand for them (the two
// forms an article's contenu comes in); read into bytes, it gives that
// text's bytes, or nothing when the text has a character without one.
#include <QByteArrayView>
#include <QString>
#include <optional>

#include "base/win1252.h"
#include "tests/support/fuzz_harness.h"
#include "text/rtf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sorvane;
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const QString from_bytes = RtfDisplayedText(bytes);
  const QString characters = DecodeWin1252(bytes);
  const QString from_characters = RtfDisplayedText(QStringView(characters));
  if (from_bytes != from_characters) {
    fuzz::Fail("the two readings differ", from_bytes + QStringLiteral(" | ") + from_characters);
  }
  const std::optional<QByteArray> narrow = RtfDisplayedWin1252(bytes);
  QByteArray expected(from_bytes.size(), Qt::Uninitialized);
  const bool has_bytes = EncodeWin1252Exactly(from_bytes, expected.data());
  if (narrow ? !has_bytes || *narrow != expected : has_bytes && bytes.startsWith("{\\rtf")) {
    fuzz::Fail("the reading into bytes differs", from_bytes);
  }
  return 0;
}
