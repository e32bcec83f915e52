#include "text/phrase_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "base/win1252.h"

namespace sorvane {
namespace {

TEST(PhraseMatch, CaseAsideAccentsKept) {
  struct Case {
    const char16_t* text;
    const char16_t* phrase;
    bool found;
  } cases[] = {
      {u"La clause abusive est nulle", u"Clause Abusive", true},
      {u"La clause abusive", u"use abu", true},  // no whole-word rule
      {u"L'ÉNERGIE", u"énergie", true},
      {u"l'énergie", u"ÉNERGIE", true},
      {u"l'energie", u"énergie", false},
      {u"l'énergie", u"energie", false},
      {u"ŒUVRE, ŸVES, ŠKODA", u"œuvre, ÿves, škoda", true},
      {u"ΣΟΦΙΑ σοφός", u"σοφια", true},
      {u"Straße", u"STRASSE", false},  // simple folding: ß is not "ss"
      {u"STRAẞE", u"straße", true},
      {u"𐐀𐐁 x", u"𐐨𐐩", true},  // beyond the BMP
      {u"deux  espaces", u"deux espaces", false},
      {u"deux  espaces", u"deux  espaces", true},
      {u"a\tb", u"a b", false},
      {u"clause\nabusive", u"clause abusive", false},
      {u"clause\nabusive", u"clause\nabusive", false},  // never across a line break
      {u"abusive", u"abusive clause", false},
      {u"", u"x", false},
      {u"", u"", true},
      {u"quelque chose", u"", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ContainsPhrase(QStringView(c.text), QStringView(c.phrase)), c.found)
        << QString::fromUtf16(c.text).toStdString() << " / "
        << QString::fromUtf16(c.phrase).toStdString();
  }
}

TEST(PhraseMatch, FoldingKeepsTheLength) {
  EXPECT_EQ(FoldCase(u"ÉCOLE Œuvre ẞ K"), u"école œuvre ß k");  // K is the Kelvin sign
  // Folding goes by blocks of ASCII: a character that is not ASCII, or a
  // surrogate pair, at any offset of a block.
  const std::pair<const char16_t*, const char16_t*> others[] = {
      {u"É", u"é"}, {u"𐐀", u"𐐨"}, {u"ẞ", u"ß"}};
  for (const auto& [other, other_folded] : others) {
    for (int k = 0; k <= 20; ++k) {
      EXPECT_EQ(FoldCase(QString(k, u'A') + QString::fromUtf16(other) + QString(20 - k, u'Z')),
                QString(k, u'a') + QString::fromUtf16(other_folded) + QString(20 - k, u'z'))
          << k;
    }
  }
  // Every BMP character, folded in blocks and one by one, as Unicode says.
  QString all;
  for (char32_t c = 0; c < 0x10000; ++c) {
    if (!QChar::isSurrogate(c)) all.append(QChar(char16_t(c)));
  }
  const QString folded_all = FoldCase(all);
  ASSERT_EQ(folded_all.size(), all.size());
  for (qsizetype i = 0; i < all.size(); ++i) {
    ASSERT_EQ(folded_all[i].unicode(), QChar::toCaseFolded(all[i].unicode())) << i;
  }
  const char16_t odd[] = {u'a', 0xD801, u'B', 0xDC00};  // lone surrogates
  const char16_t folded[] = {u'a', 0xD801, u'b', 0xDC00};
  EXPECT_EQ(FoldCase(QStringView(odd, 4)), QStringView(folded, 4));
}

// Matching by code point against a plain search over folded code points, on
// seeded random texts of a small alphabet so that near-misses are common.
// Every byte folds as its character does, or says that its folded
// character has no byte.
TEST(PhraseMatch, BytesFoldAsTheirCharacters) {
  for (int b = 0; b < 256; ++b) {
    QByteArray bytes(1, char(b));
    QString characters = DecodeWin1252(bytes);
    FoldCaseInPlace(characters);
    const int folded = Win1252Byte(characters[0]);
    ASSERT_EQ(FoldCaseWin1252InPlace(bytes), folded >= 0) << b;
    if (folded >= 0) {
      EXPECT_EQ(uchar(bytes[0]), folded) << b;
    }
  }
  QByteArray word = EncodeWin1252(QStringLiteral("ÉCOLE Œuvre ŠA"));
  ASSERT_TRUE(FoldCaseWin1252InPlace(word));
  EXPECT_EQ(DecodeWin1252(word), QStringLiteral("école œuvre ša"));
  QByteArray micro = EncodeWin1252(QStringLiteral("1 µm"));
  EXPECT_FALSE(FoldCaseWin1252InPlace(micro));
}

TEST(PhraseMatch, AgreesWithAPlainSearch) {
  const std::vector<char32_t> alphabet = {'a',   'A',   'b',     'B',     ' ',    '\n',   0xE9,
                                          0xC9,  'e',   0x153,   0x152,   0xDF,   0x1E9E, 0x3A3,
                                          0x3C3, 0x3C2, 0x10400, 0x10428, 0x212A, 'k'};
  auto naive = [](const std::vector<char32_t>& text, const std::vector<char32_t>& phrase) {
    if (std::find(phrase.begin(), phrase.end(), U'\n') != phrase.end()) return false;
    auto fold = [](char32_t c) { return QChar::toCaseFolded(c); };
    for (size_t i = 0; i + phrase.size() <= text.size(); ++i) {
      size_t k = 0;
      while (k < phrase.size() && fold(text[i + k]) == fold(phrase[k])) ++k;
      if (k == phrase.size()) return true;
    }
    return false;
  };
  auto to_qstring = [](const std::vector<char32_t>& v) {
    return QString::fromUcs4(v.data(), qsizetype(v.size()));
  };
  std::mt19937 random(5);
  int found = 0;
  for (int round = 0; round < 5000; ++round) {
    std::vector<char32_t> text(random() % 12), phrase(1 + random() % 3);
    for (auto& c : text) c = alphabet[random() % alphabet.size()];
    for (auto& c : phrase) c = alphabet[random() % alphabet.size()];
    const bool expected = naive(text, phrase);
    found += expected;
    ASSERT_EQ(ContainsPhrase(to_qstring(text), to_qstring(phrase)), expected) << round;
  }
  EXPECT_GT(found, 500);  // the rounds did try matches, not only misses
}

// A text as the store keeps it, in Windows-1252 bytes, answers as its
// characters do: for every piece of a text longer than a block of the byte
// search, at every place, and for the same pieces changed at either end.
TEST(PhraseMatch, StoredBytesAnswerAsTheCharactersDo) {
  const QString text =
      FoldCase(u"Clause abusive : l’élève œuvre, 42 € ; clause  abusive et CLAUSES abusées."_qs);
  const QByteArray bytes = EncodeWin1252(text);
  FoldedText stored;
  stored.narrow = QByteArrayView(bytes);
  int found = 0;
  for (qsizetype from = 0; from < text.size(); ++from) {
    for (qsizetype length = 1; length <= 24 && from + length <= text.size(); ++length) {
      for (int change = 0; change < 3; ++change) {
        QString phrase = text.mid(from, length);
        if (change == 1) phrase[0] = u'#';
        if (change == 2) phrase[length - 1] = QChar(0x0153);  // œ
        const PhraseMatcher matcher(phrase);
        const bool expected = matcher.FoundIn(QStringView(text));
        found += expected;
        ASSERT_EQ(matcher.FoundIn(stored), expected) << phrase.toStdString();
      }
    }
  }
  EXPECT_GT(found, 1000);
  // A phrase with a character outside the code page is in no such text.
  EXPECT_FALSE(PhraseMatcher(u"élève 中"_qs).FoundIn(stored));
}

}  // namespace
}  // namespace sorvane
