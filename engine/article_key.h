// Article keys and the records of données: a key is the CategoryLetter of
// the article's category code (categories.h) followed by its number in three
// bytes.
//   MakeArticleKey("EU", "000300") == "B" + bytes 0, 1, 44
//   DecodeArticleKey("C" + bytes 0, 3, 232) == {"JP", 1000}
//   ArticleNumberText(42) == "000042"
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

#include "engine/categories.h"

namespace sorvane {

inline constexpr int kMaxArticleNumber = 16777215;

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
