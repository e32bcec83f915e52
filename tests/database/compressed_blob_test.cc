#include "database/compressed_blob.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

// A contenu after its own folded text takes a fraction of what it takes
// alone, and comes back whole; a frame cut short, or opened after a prefix
// too short for what it refers to, is refused.
TEST(CompressedBlob, AContenuAfterItsFoldedTextComesBackWhole) {
  const QByteArray folded =
      QByteArray(
          "le vendeur est tenu de la garantie à raison des défauts cachés de la chose "
          "vendue qui la rendent impropre à l'usage auquel on la destine, ")
          .repeated(3);
  const QByteArray contenu =
      "{\\rtf1\\ansi\\deff0 Le vendeur est tenu de la garantie \\'e0 " + folded.mid(40) + "\\par}";
  const std::optional<QByteArray> compressed = CompressAfterPrefix(contenu, folded);
  ASSERT_TRUE(compressed);
  EXPECT_LT(compressed->size(), contenu.size() / 4);
  QByteArray out;
  ASSERT_TRUE(DecompressAfterPrefix(*compressed, folded, contenu.size(), out));
  EXPECT_EQ(out, contenu);
  EXPECT_FALSE(DecompressAfterPrefix(compressed->chopped(1), folded, contenu.size(), out));
  EXPECT_FALSE(DecompressAfterPrefix(*compressed, folded, contenu.size() - 1, out));  // too large
  EXPECT_FALSE(DecompressAfterPrefix(*compressed, folded.left(8), contenu.size(), out));
  EXPECT_FALSE(CompressAfterPrefix(QByteArray("court"), folded));
  // A frame made after the folded text alone reads the same after a prefix
  // that ends with it (the store's beginnings of contenus, then the text).
  ASSERT_TRUE(DecompressAfterPrefix(*compressed, "{\\rtf1\\ansi autres débuts " + folded,
                                    contenu.size(), out));
  EXPECT_EQ(out, contenu);
}

// A large blob is compressed into a frame that grows as it is made, and
// comes back whole; one that does not compress is left as it is.
TEST(CompressedBlob, ALargeBlobComesBackWhole) {
  QByteArray folded, random;
  unsigned seed = 7;
  for (int i = 0; i < 300000; ++i) {
    seed = seed * 1103515245u + 12345u;
    folded += "mot" + QByteArray::number(seed >> 20) + ' ';
  }
  for (int i = 0; i < (1 << 20) + 5; ++i) {
    seed = seed * 1103515245u + 12345u;
    random += char(seed >> 16);
  }
  const QByteArray contenu = "{\\rtf1 " + folded + "}";
  ASSERT_GT(contenu.size(), 1 << 20);
  const std::optional<QByteArray> compressed = CompressAfterPrefix(contenu, folded);
  ASSERT_TRUE(compressed);
  EXPECT_LT(compressed->size(), contenu.size() / 8);
  QByteArray out;
  ASSERT_TRUE(DecompressAfterPrefix(*compressed, folded, contenu.size(), out));
  EXPECT_EQ(out, contenu);
  EXPECT_FALSE(CompressAfterPrefix(random, QByteArray("x")));

  const Compressor compressor(TrainDictionary({folded.left(50000)}, 4096));
  const std::optional<QByteArray> alone = compressor.CompressWherePays(folded);
  ASSERT_TRUE(alone);
  const Decompressor decompressor(TrainDictionary({folded.left(50000)}, 4096));
  ASSERT_TRUE(decompressor.Decompress(*alone, folded.size(), out));
  EXPECT_EQ(out, folded);
}

// A library too small to train on still has a dictionary: its own texts.
TEST(CompressedBlob, AFewSamplesStillMakeADictionary) {
  const QByteArray sample("clause abusive, garantie légale de conformité, vice caché ");
  const QByteArray dictionary = TrainDictionary({sample, sample}, 4096);
  EXPECT_FALSE(dictionary.isEmpty());
  const Compressor compressor(dictionary);
  const Decompressor decompressor(dictionary);
  const QByteArray text = sample + "et délai de rétractation";
  const std::optional<QByteArray> compressed = compressor.CompressWherePays(text);
  ASSERT_TRUE(compressed);
  QByteArray out;
  ASSERT_TRUE(decompressor.Decompress(*compressed, text.size(), out));
  EXPECT_EQ(out, text);
}

}  // namespace
}  // namespace sorvane
