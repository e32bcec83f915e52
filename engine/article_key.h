// Article keys and the records of données: a key is the CategoryLetter of
// the article's category code followed by its number in three bytes.
//   MakeArticleKey("EU", "000300") == "B" + bytes 0, 1, 44
//   DecodeArticleKey("C" + bytes 0, 3, 232) == {"JP", 1000}
//   ArticleNumberText(42) == "000042"
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace sorvane {

// The eleven category codes in tool-bar order: code k is characters 2k-1, 2k.
inline constexpr char16_t kCategoryCodes[] = u"COEUJPCLJRPRLTADGLVPDI";
inline constexpr int kMaxArticleNumber = 16777215;

// "ABCDEFGHIJK": the letters of all eleven categories.
QString AllCategoryLetters();
// The code of category `k` (1..11), "CO" for 1.
QString CategoryCode(int k);
// The category number 1..11 of a two-letter code, 0 when it is none of them.
int CategoryIndexOfCode(QStringView code);

// The key of a record of données, or nothing when its référence is not one
// of the eleven codes or its numart (read as a decimal number, leading zeros
// and spaces allowed) is not a number from 0 to 16777215.
std::optional<QString> MakeArticleKey(QStringView code, QStringView numart);

struct DecodedKey {
  QString code;  // two capital letters
  int number;    // 0..16777215
};
// REQUIRES: key has four characters. Nothing when its letter is not 'A'..'K'
// or a number character is not a Windows-1252 character.
std::optional<DecodedKey> DecodeArticleKey(QStringView key);

// n in decimal, "000000" in front, the last six characters kept.
QString ArticleNumberText(long long n);

}  // namespace sorvane
