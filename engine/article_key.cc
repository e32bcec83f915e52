#include "engine/article_key.h"

#include "engine/win1252.h"

namespace sorvane {

QString AllCategoryLetters() { return QStringLiteral("ABCDEFGHIJK"); }

QString CategoryCode(int k) {
  return QString::fromUtf16(kCategoryCodes + 2 * (k - 1), 2);
}

int CategoryIndexOfCode(QStringView code) {
  if (code.size() != 2) return 0;
  const QStringView codes(kCategoryCodes);
  for (int k = 1; k <= 11; ++k) {
    if (codes.mid(2 * (k - 1), 2) == code) return k;
  }
  return 0;
}

std::optional<QString> MakeArticleKey(QStringView code, QStringView numart) {
  const int k = CategoryIndexOfCode(code);
  if (k == 0) return std::nullopt;
  bool ok = false;
  const long long n = numart.trimmed().toLongLong(&ok, 10);
  if (!ok || n < 0 || n > kMaxArticleNumber) return std::nullopt;
  QString key;
  key.reserve(4);
  key += QChar(char16_t('A' + k - 1));
  key += Win1252Char(uchar(n >> 16));
  key += Win1252Char(uchar((n >> 8) & 0xFF));
  key += Win1252Char(uchar(n & 0xFF));
  return key;
}

std::optional<DecodedKey> DecodeArticleKey(QStringView key) {
  const char16_t letter = key[0].unicode();
  if (letter < 'A' || letter > 'K') return std::nullopt;
  int number = 0;
  for (int i = 1; i < 4; ++i) {
    const int b = Win1252Byte(key[i]);
    if (b < 0) return std::nullopt;
    number = number * 256 + b;
  }
  return DecodedKey{CategoryCode(letter - 'A' + 1), number};
}

QString ArticleNumberText(long long n) {
  return (QStringLiteral("000000") + QString::number(n)).right(6);
}

}  // namespace sorvane
