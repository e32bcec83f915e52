/*
 * Turns words into sort keys and key bytes back into text. PrimaryForm folds accents and case away
 * to give the form compared first, Utf16BigEndian lays a text out so that a bytewise comparison
 * follows its code units, and FromUtf16BigEndian rebuilds a text from such bytes. The functions
 * share no state.
 */
#include "database/sort_key.h"

namespace sorvane {
namespace {

bool IsCombiningMark(QChar::Category category) {
  return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
         category == QChar::Mark_Enclosing;
}

}  // namespace

QString PrimaryForm(QStringView word) {
  const QString decomposed = word.toString().normalized(QString::NormalizationForm_D);
  QString primary;
  primary.reserve(decomposed.size());
  for (qsizetype i = 0; i < decomposed.size(); ++i) {
    const QChar c = decomposed[i];
    // Only a complete pair is read as one character; a lone surrogate falls through to the code
    // below and is kept.
    if (c.isHighSurrogate() && i + 1 < decomposed.size() && decomposed[i + 1].isLowSurrogate()) {
      const char32_t code = QChar::surrogateToUcs4(c, decomposed[i + 1]);
      ++i;
      if (IsCombiningMark(QChar::category(code))) continue;
      const char32_t upper = QChar::toUpper(code);
      if (QChar::requiresSurrogates(upper)) {
        primary += QChar(QChar::highSurrogate(upper));
        primary += QChar(QChar::lowSurrogate(upper));
      } else {
        primary += QChar(char16_t(upper));
      }
      continue;
    }
    if (IsCombiningMark(c.category())) continue;
    primary += c.toUpper();
  }
  return primary;
}

QByteArray Utf16BigEndian(QStringView text) {
  QByteArray bytes(text.size() * 2, Qt::Uninitialized);
  char* out = bytes.data();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = text[i].unicode();
    out[2 * i] = char(u >> 8);
    out[2 * i + 1] = char(u & 0xFF);
  }
  return bytes;
}

QString FromUtf16BigEndian(const void* bytes, int size) {
  const auto* in = static_cast<const unsigned char*>(bytes);
  const int n = size / 2;
  QString text(n, Qt::Uninitialized);
  QChar* out = text.data();
  // The shift makes the result independent of the machine's byte order: 00 E9 gives U+00E9. With
  // size 5, n is 2 and the fifth byte is not read.
  for (int i = 0; i < n; ++i) out[i] = QChar(char16_t((in[2 * i] << 8) | in[2 * i + 1]));
  return text;
}

}  // namespace sorvane
