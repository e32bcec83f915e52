/*
 * Builds an RTF document from paragraphs, escaping whatever is not plain ASCII, so that the result
 * holds ASCII characters only and each fits one byte.
 */
#include "tools/library_builder/article_rtf.h"

#include "base/win1252.h"

namespace sorvane {
namespace {

void AppendEscaped(QString& out, QStringView text) {
  static const char kHex[] = "0123456789abcdef";
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    const char16_t u = c.unicode();
    if (u == u'\\' || u == u'{' || u == u'}') {
      out += u'\\';
      out += c;
    } else if (u == u'\n' || u == u'\r') {
      // RTF readers ignore raw line breaks, so without the space the words on either side would
      // join.
      out += u' ';
    } else if (u < 0x80) {
      out += c;
    } else if (const int b = Win1252Byte(c); b >= 0) {
      out += QStringLiteral("\\'");
      out += QChar(char16_t(kHex[b >> 4]));
      out += QChar(char16_t(kHex[b & 15]));
    } else {
      // \uN takes a signed 16-bit value; '?' is the fallback for readers
      // without Unicode.
      out += QStringLiteral("\\u%1?").arg(int(qint16(u)));
    }
  }
}

}  // namespace

QString ArticleRtf(const QStringList& paragraphs) {
  QString rtf = QStringLiteral(
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ");
  for (qsizetype i = 0; i < paragraphs.size(); ++i) {
    // This space ends the \par before it and is not displayed; without it, "\par" and "abc" would
    // read as one control word.
    if (i > 0) rtf += u' ';
    AppendEscaped(rtf, paragraphs[i]);
    rtf += QStringLiteral("\\par");
  }
  rtf += u'}';
  return rtf;
}

}  // namespace sorvane
