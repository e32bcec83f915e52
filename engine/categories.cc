#include "engine/categories.h"

namespace sorvane {

QString AllCategoryLetters() { return QStringLiteral("ABCDEFGHIJK"); }

QString CategoryCode(int k) {
  // Texts over static data: handing one out allocates nothing (the phrase
  // check asks for a code per candidate).
  static const QString kCodes[] = {QStringLiteral("CO"), QStringLiteral("EU"), QStringLiteral("JP"),
                                   QStringLiteral("CL"), QStringLiteral("JR"), QStringLiteral("PR"),
                                   QStringLiteral("LT"), QStringLiteral("AD"), QStringLiteral("GL"),
                                   QStringLiteral("VP"), QStringLiteral("DI")};
  if (k >= 1 && k <= kCategoryCount) return kCodes[k - 1];
  return QString::fromUtf16(kCategoryCodes + 2 * (k - 1), 2);
}

int CategoryIndexOfCode(QStringView code) {
  if (code.size() != 2) return 0;
  const char16_t first = code[0].unicode(), second = code[1].unicode();
  for (int k = 1; k <= kCategoryCount; ++k) {
    if (kCategoryCodes[2 * (k - 1)] == first && kCategoryCodes[2 * k - 1] == second) return k;
  }
  return 0;
}

}  // namespace sorvane
