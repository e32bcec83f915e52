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
