// Any command line of sorvane-query, and any criteria file: the parser
// never fails otherwise than with a one-line reason, and what it accepts
// follows the usage. The input is the arguments, each ended by a zero byte,
// in UTF-8; the whole input is also read as a criteria file.
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include "engine/categories.h"
#include "tests/support/fuzz_harness.h"
#include "tools/sorvane_query/query_options.h"

namespace {

using namespace sorvane;

void CheckOptions(const QStringList& arguments) {
  QString error;
  const std::optional<QueryOptions> options = ParseQueryOptions(arguments, error);
  const QString shown = arguments.join(u'|');
  if (!options) {
    if (error.isEmpty() || error.contains(u'\n')) fuzz::Fail("a refusal not in one line", shown);
    return;
  }
  if (options->help) return;
  if (options->budget_ms && !options->explain) fuzz::Fail("--budget without --explain", shown);
  if (options->explain && options->output) fuzz::Fail("--explain with --output", shown);
  if (options->answer_limit_index < -1 || options->answer_limit_index > 4) {
    fuzz::Fail("an answer limit out of nombre", shown);
  }
  for (const QChar c : options->categories) {
    if (CategoryOfLetter(c) == 0) fuzz::Fail("a category that is no letter A to K", shown);
  }
  // The library and the line are arguments that were given, in order.
  if (!arguments.contains(options->library)) fuzz::Fail("a library not given", shown);
  if (!options->criteria_file && !arguments.contains(options->criteria)) {
    fuzz::Fail("a criteria line not given", shown);
  }
}

void CheckCriteriaFile(const QByteArray& bytes) {
  QString error;
  const std::optional<QString> line = CriteriaFileLine(bytes, error);
  if (!line) {
    if (!bytes.chopped(bytes.endsWith('\n') ? 1 : 0).contains('\n')) {
      fuzz::Fail("a file of one line refused", QString::fromUtf8(bytes));
    }
    return;
  }
  if (line->contains(u'\n')) fuzz::Fail("a line with a line feed", *line);
  // Text that is UTF-8 reads as Qt reads it; anything else is refused by
  // CriteriaText, naming the byte.
  QByteArray body = bytes;
  if (body.endsWith('\n')) body.chop(1);
  if (body.endsWith('\r')) body.chop(1);
  const std::optional<QString> text = CriteriaText(*line, error);
  if (QByteArrayView(body).isValidUtf8()) {
    // The mark kept by the decoder, and dropped once, as CriteriaText does.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom |
                                                     QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(body);
    if (decoded.startsWith(QChar(0xFEFF))) decoded.remove(0, 1);
    if (!text) fuzz::Fail("UTF-8 text refused", decoded);
    if (*text != decoded) fuzz::Fail("UTF-8 read otherwise than Qt reads it", decoded);
  } else if (text) {
    fuzz::Fail("bytes that are not UTF-8 taken as text", *text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  QStringList arguments;
  for (const QByteArray& argument : bytes.split('\0')) arguments << QString::fromUtf8(argument);
  if (!bytes.isEmpty() && bytes.endsWith('\0')) arguments.removeLast();
  CheckOptions(arguments);
  CheckCriteriaFile(bytes);
  AnswerLimitIndexOf(QString::fromUtf8(bytes));
  return 0;
}
