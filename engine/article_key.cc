#include "engine/article_key.h"

#include "base/win1252.h"

namespace sorvane {

namespace {

// The number an article number text gives, read as a trimmed base-10
// integer; nullopt when it is none. Texts of digits only (the usual form)
// are read here directly, every other one by the general conversion.
std::optional<long long> ArticleNumberOf(QStringView numart) {
  if (!numart.isEmpty() && numart.size() <= 18) {
    long long n = 0;
    bool digits = true;
    for (QChar c : numart) {
      const char16_t u = c.unicode();
      if (u < '0' || u > '9') {
        digits = false;
        break;
      }
      n = n * 10 + (u - '0');
    }
    if (digits) return n;
  }
  bool ok = false;
  const long long n = numart.trimmed().toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return n;
}

}  // namespace

std::optional<QString> MakeArticleKey(QStringView code, QStringView numart) {
  const int k = CategoryIndexOfCode(code);
  if (k == 0) return std::nullopt;
  const std::optional<long long> n = ArticleNumberOf(numart);
  if (!n || *n < 0 || *n > kMaxArticleNumber) return std::nullopt;
  QString key(4, Qt::Uninitialized);
  QChar* out = key.data();
  out[0] = CategoryLetter(k);
  out[1] = Win1252Char(uchar(*n >> 16));
  out[2] = Win1252Char(uchar((*n >> 8) & 0xFF));
  out[3] = Win1252Char(uchar(*n & 0xFF));
  return key;
}

std::optional<DecodedKey> DecodeArticleKey(QStringView key) {
  const int k = CategoryOfLetter(key[0]);
  if (k == 0) return std::nullopt;
  int number = 0;
  for (int i = 1; i < 4; ++i) {
    const int b = Win1252Byte(key[i]);
    if (b < 0) return std::nullopt;
    number = number * 256 + b;
  }
  return DecodedKey{CategoryCode(k), number};
}

QString ArticleNumberText(long long n) {
  if (n >= 0 && n <= 999999) {  // the usual case, written digit by digit
    QString text(6, Qt::Uninitialized);
    QChar* out = text.data();
    for (int i = 5; i >= 0; --i, n /= 10) out[i] = QChar(char16_t(u'0' + n % 10));
    return text;
  }
  return (QStringLiteral("000000") + QString::number(n)).right(6);
}

}  // namespace sorvane
