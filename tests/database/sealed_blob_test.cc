/*
 * Checks that SealBlob puts an eight-byte XXH3-64 checksum after the payload, and that
 * OpenSealedBlob gives the payload back only while the two agree.
 */
#include "database/sealed_blob.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

TEST(SealedBlob, OpensToItsBytesWhateverTheirLength) {
  for (const QByteArray& payload :
       {QByteArray(), QByteArray("a"), QByteArray(1000, '\0'), QByteArray("\xff\x00\x7f", 3)}) {
    const QByteArray sealed = SealBlob(payload);
    ASSERT_EQ(sealed.size(), payload.size() + kBlobSealSize);
    // The view owns no bytes, so the sealed array has to outlive it.
    const std::optional<QByteArrayView> opened = OpenSealedBlob(sealed);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->toByteArray(), payload);
  }
}

TEST(SealedBlob, TheCheckIsTheLittleEndianXxh3OfTheBytes) {
  // XXH3-64 of no bytes is 0x2d06800538d394c2.
  EXPECT_EQ(SealBlob({}), QByteArray::fromHex("c294d3380580062d"));
  EXPECT_EQ(SealBlob("abc").first(3), QByteArray("abc"));
}

TEST(SealedBlob, AnyDamageIsSeen) {
  const QByteArray sealed = SealBlob("des mots en trigrammes");
  for (qsizetype at = 0; at < sealed.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      QByteArray flipped = sealed;
      // The mask is never zero, so each pass changes exactly one bit, in the payload or in the
      // checksum.
      flipped[at] = char(flipped[at] ^ (1 << bit));
      EXPECT_FALSE(OpenSealedBlob(flipped)) << at << " " << bit;
    }
  }
  // Cuts under eight bytes cannot even hold a checksum.
  for (qsizetype cut = 0; cut < sealed.size(); ++cut) {
    EXPECT_FALSE(OpenSealedBlob(sealed.first(cut))) << cut;
  }
  EXPECT_FALSE(OpenSealedBlob(sealed + '\0'));
}

}  // namespace
}  // namespace sorvane
