// Any criteria line: the parser never fails, and on lines short enough for
// them it gives what the step-by-step rules give. The first byte chooses how
// the rest reads: UTF-8, or raw UTF-16 units (lone surrogates included).
#include <QString>
#include <cstring>

#include "engine/query_parser.h"
#include "tests/engine/naive_query_parser.h"
#include "tests/support/fuzz_harness.h"
#include "text/text_normalisation.h"

namespace {

QString LineOf(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return {};
  if ((data[0] & 1) == 0) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  }
  QString line(qsizetype((size - 1) / 2), Qt::Uninitialized);
  std::memcpy(line.data(), data + 1, std::size_t(line.size()) * 2);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sorvane;
  // The parser's callers hand it lines without spaces at either end.
  const QString line = TrimSpaces(LineOf(data, size));
  if (line.isEmpty()) return 0;
  TermLists fast;
  ParseQueryLine(line, fast);
  if (line.size() > 4096) return 0;
  TermLists plain;
  naive::ParseQueryLine(line, plain);
  const QStringList TermLists::*const lists[] = {
      &TermLists::motetbase,     &TermLists::motnonbase, &TermLists::chaineetbase,
      &TermLists::chainenonbase, &TermLists::motet,      &TermLists::motnon,
      &TermLists::chaineet,      &TermLists::chainenon};
  for (auto list : lists) {
    if (fast.*list != plain.*list) fuzz::Fail("the parser and the step-by-step rules differ", line);
  }
  return 0;
}
