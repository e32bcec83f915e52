// The eleven categories of articles, numbered 1..11 in tool-bar order.
// Category k has a letter, 'A' + k - 1, that stands for it in article keys
// and in the chosen categories of a search, and a two-letter code, its
// référence in données.
//   CategoryLetter(1) == 'A', CategoryOfLetter(u'K') == 11
//   CategoryCode(3) == "JP", CategoryIndexOfCode(u"JP") == 3
#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace sorvane {

inline constexpr int kCategoryCount = 11;

// The eleven category codes in tool-bar order: code k is characters 2k-1, 2k.
inline constexpr char16_t kCategoryCodes[] = u"COEUJPCLJRPRLTADGLVPDI";

// REQUIRES: 1 <= k <= kCategoryCount.
constexpr QChar CategoryLetter(int k) { return QChar(char16_t(u'A' + k - 1)); }

// The category of a letter, 0 when it is not one of 'A'..'K'.
constexpr int CategoryOfLetter(QChar letter) {
  const char16_t u = letter.unicode();
  return u >= u'A' && u < u'A' + kCategoryCount ? u - u'A' + 1 : 0;
}

// "ABCDEFGHIJK": the letters of all eleven categories.
QString AllCategoryLetters();
// The code of category `k` (1..11), "CO" for 1.
QString CategoryCode(int k);
// The category number 1..11 of a two-letter code, 0 when it is none of them.
int CategoryIndexOfCode(QStringView code);

}  // namespace sorvane
