#include "database/stored_text.h"

#include <gtest/gtest.h>

#include "base/win1252.h"
#include "database/compressed_blob.h"
#include "database/key_list.h"

namespace sorvane {
namespace {

QString Rtf() { return u"{\\rtf1\\ansi Article L. 132-1 : les clauses abusives… "_qs.repeated(40); }

// A dictionary trained on texts like the ones it compresses, as the store's
// build trains it on the first articles.
QByteArray DictionaryOfTexts() {
  std::vector<QByteArray> samples;
  for (int n = 0; n < 50; ++n) {
    samples.push_back(
        QStringLiteral("{\\rtf1\\ansi Article L. %1 : les clauses abusives, la garantie légale")
            .arg(n)
            .toLatin1());
  }
  return TrainDictionary({samples.begin(), samples.end()}, 4096);
}

TEST(StoredText, CompressedWherePaysAndReadBackWhole) {
  const QByteArray dictionary = DictionaryOfTexts();
  const Compressor compressor(dictionary);
  const Decompressor decompressor(dictionary);
  ASSERT_TRUE(decompressor.ok());
  const struct {
    QString text;
    int form;
  } kCases[] = {
      {u"court"_qs, 0},
      {Rtf(), kCompressedText},
      {Rtf() + u"σοφία"_qs, kWideText | kCompressedText},
      {u"σοφία"_qs, kWideText},
      // Short, but made of the dictionary's own words.
      {u"Article L. 7 : les clauses abusives, la garantie légale"_qs, kCompressedText},
  };
  for (const auto& c : kCases) {
    StoredText stored = EncodeStoredText(c.text);
    CompressStoredText(stored, compressor);
    EXPECT_EQ(stored.form, c.form) << c.text.size();
    EXPECT_EQ(DecodeStoredText(stored.form, stored.bytes, &decompressor), c.text);
  }
  EXPECT_EQ(EncodeStoredText(Rtf()).form, 0);  // compressed only when asked
}

TEST(StoredText, DamagedBytesOrFormsAreRefused) {
  const QByteArray dictionary = DictionaryOfTexts();
  const Compressor compressor(dictionary);
  const Decompressor decompressor(dictionary);
  StoredText stored = EncodeStoredText(u"clause abusive "_qs.repeated(100));
  CompressStoredText(stored, compressor);
  ASSERT_EQ(stored.form, kCompressedText);
  for (const QByteArray& damaged : {stored.bytes.left(stored.bytes.size() - 1), stored.bytes + "x",
                                    QByteArray("abcd"), QByteArray()}) {
    EXPECT_FALSE(DecodeStoredText(kCompressedText, damaged, &decompressor)) << damaged.size();
  }
  // Compressed bytes without their dictionary, or with another one.
  EXPECT_FALSE(DecodeStoredText(kCompressedText, stored.bytes));
  const Decompressor other(QByteArray("une autre bibliothèque, d'autres mots").repeated(20));
  EXPECT_FALSE(DecodeStoredText(kCompressedText, stored.bytes, &other));
  EXPECT_FALSE(DecodeStoredText(8, QByteArray("abc")));          // a form of no known bit
  EXPECT_FALSE(DecodeStoredText(kWideText, QByteArray("abc")));  // half a UTF-16 unit
  EXPECT_FALSE(DecodeStoredText(kWideText | kKeyList, QByteArray("abcd")));
}

// Keys of `letter` with these numbers, as a list holds them.
QString Keys(char letter, std::initializer_list<std::uint32_t> numbers) {
  QString keys;
  for (std::uint32_t number : numbers) {
    keys += QChar(letter);
    for (int shift : {16, 8, 0}) keys += Win1252Char((unsigned char)(number >> shift));
  }
  return keys;
}

// Every list comes back as it was, key for key, whether it is kept compact
// or not: the categories mixed as the stored order mixes them, numbers with
// bytes 128..159 (whose characters are not their code), the largest number,
// a letter out of A..K; kept whole when a number falls back or repeats
// within a letter, or the list has more than 16 letters.
TEST(StoredText, ListsComeBackKeyForKey) {
  QString mixed;
  for (std::uint32_t n = 1; n <= 300; ++n) mixed += Keys(char('A' + n % 11), {n * 3});
  QString many_letters = mixed;
  for (char letter = 'L'; letter <= 'Q'; ++letter) many_letters += Keys(letter, {1});
  const struct {
    QString list;
    bool compact;
  } kCases[] = {
      {QString(), false},
      {Keys('A', {0x123456}), false},  // a list of one key takes more
      {mixed, true},
      {mixed + Keys('K', {0x808080, 0x9F0081, 0xFFFFFF}) + Keys('Z', {7}), true},
      {mixed + Keys('C', {3}), false},                       // a number that falls back
      {mixed + Keys('C', {900}) + Keys('C', {900}), false},  // or repeats
      {many_letters, false},
      {mixed + u"€"_qs, false},              // not a whole number of keys
      {mixed + u"σ"_qs.repeated(4), false},  // a character of no byte
  };
  for (const auto& c : kCases) {
    const StoredText stored = EncodeStoredList(c.list);
    EXPECT_EQ((stored.form & kKeyList) != 0, c.compact) << c.list.size();
    if (c.compact) {
      EXPECT_LT(stored.bytes.size(), c.list.size() / 2);
    }
    EXPECT_EQ(DecodeStoredText(stored.form, stored.bytes), c.list);
  }
}

// A compact list that breaks its form is refused, never read past its end.
TEST(StoredText, BrokenCompactListsAreRefused) {
  // One key, A 000005: its count, its letters, the bytes of its numbers,
  // its ranks, its numbers.
  const QByteArray good(
      "\x01\x01"
      "A"
      "\x01"
      "\x00"
      "\x05",
      6);
  ASSERT_EQ(ExpandKeyList(good), Keys('A', {5}));
  const QByteArray kBroken[] = {
      QByteArray(),
      QByteArray("\x01", 1),                         // no letters
      QByteArray("\x01\x00", 2),                     // none of them
      QByteArray("\x01\x11") + QByteArray(17, 'A'),  // too many
      QByteArray("\x01\x01"
                 "A"
                 "\x02"
                 "\x00"
                 "\x05",
                 6),  // numbers past the end
      QByteArray("\x01\x01"
                 "A"
                 "\x01"
                 "\x01"
                 "\x05",
                 6),  // a rank of no letter
      QByteArray("\x01\x01"
                 "A"
                 "\x01"
                 "\x10"
                 "\x05",
                 6),  // a rank beyond the keys
      good + "\x07",  // bytes left over
      QByteArray("\x02\x01"
                 "A"
                 "\x01"
                 "\x00"
                 "\x05",
                 6),  // two keys, one number
      QByteArray("\xff\xff\xff\x7f\x01"
                 "A",
                 6),  // keys beyond the bytes
      QByteArray("\x01\x01"
                 "A"
                 "\x04"
                 "\x00"
                 "\xff\xff\xff\x7f",
                 9),  // beyond 0xFFFFFF
      QByteArray("\x02\x01"
                 "A"
                 "\x05"
                 "\x00"
                 "\xfe\xff\xff\x07\x05",
                 10),  // a step past it
      QByteArray("\x01\x01"
                 "A"
                 "\x05"
                 "\x00"
                 "\xff\xff\xff\xff\x01",
                 10),  // five bytes
  };
  for (const QByteArray& broken : kBroken) {
    EXPECT_FALSE(ExpandKeyList(broken)) << broken.toHex().constData();
    EXPECT_FALSE(DecodeStoredText(kKeyList, broken)) << broken.toHex().constData();
  }
}

}  // namespace
}  // namespace sorvane
