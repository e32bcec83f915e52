// Any source: the reader never fails, and reading the bytes gives the same
// text as reading the Windows-1252 characters that stand for them (the two
// forms an article's contenu comes in).
#include <QByteArrayView>
#include <QString>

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
  return 0;
}
