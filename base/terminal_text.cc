#include "base/terminal_text.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include "base/system_file_name.h"

namespace sorvane {
namespace {

bool IsKeptByte(QChar c) { return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF; }

// The codeset of the environment's locale; empty when it names none. The
// process's own locale stays "C": the conversion asks for a locale object
// of its own.
QByteArray EnvironmentCodeset() {
  const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", locale_t(0));
  if (locale == locale_t(0)) return QByteArray();
  QByteArray codeset = ::nl_langinfo_l(CODESET, locale);
  ::freelocale(locale);
  // The C locale's ASCII says nothing of the terminal, which shows UTF-8
  // almost everywhere such a locale is left.
  if (codeset == "ANSI_X3.4-1968" || codeset == "ASCII") return QByteArray();
  return codeset;
}

}  // namespace

bool IsTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

QByteArray TextInCodeset(const QString& text, const QByteArray& codeset) {
  if (codeset.isEmpty() || codeset.toUpper() == "UTF-8" || codeset.toUpper() == "UTF8") {
    return SystemFileName(text);
  }
  const iconv_t cd = ::iconv_open((codeset + "//TRANSLIT").constData(), "UTF-8");
  if (cd == iconv_t(-1)) return SystemFileName(text);
  QByteArray out;
  // Character by character: one the codeset lacks becomes "?" alone.
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (IsKeptByte(text[i])) {
      out += char(text[i].unicode() - 0xDC00);
      continue;
    }
    const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    QByteArray in = text.mid(i, length).toUtf8();
    i += length - 1;
    char buffer[32];
    char* from = in.data();
    size_t from_left = size_t(in.size());
    char* to = buffer;
    size_t to_left = sizeof buffer;
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (::iconv(cd, &from, &from_left, &to, &to_left) == size_t(-1)) {
      out += '?';
      continue;
    }
    ::iconv(cd, nullptr, nullptr, &to, &to_left);  // the shift back, for stateful codesets
    out.append(buffer, qsizetype(sizeof buffer - to_left));
  }
  ::iconv_close(cd);
  return out;
}

QByteArray TerminalBytes(const QString& text) {
  static const QByteArray codeset = EnvironmentCodeset();
  return TextInCodeset(text, codeset);
}

}  // namespace sorvane
