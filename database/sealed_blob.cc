/*
 * Appends a 64-bit hash to a payload, and on opening gives the payload back only when the hash
 * still agrees.
 */
#include "database/sealed_blob.h"

#include <xxhash.h>

#include <cstdint>

namespace sorvane {
namespace {

std::uint64_t SealOf(QByteArrayView payload) {
  return XXH3_64bits(payload.data(), std::size_t(payload.size()));
}

}  // namespace

QByteArray SealBlob(QByteArrayView payload) {
  QByteArray sealed;
  sealed.reserve(payload.size() + kBlobSealSize);
  sealed.append(payload);
  std::uint64_t seal = SealOf(payload);
  // Lowest byte first, whatever the machine's own order; OpenSealedBlob() reads from the last byte
  // back to match.
  for (qsizetype i = 0; i < kBlobSealSize; ++i, seal >>= 8) sealed.append(char(seal & 0xFF));
  return sealed;
}

std::optional<QByteArrayView> OpenSealedBlob(QByteArrayView sealed) {
  if (sealed.size() < kBlobSealSize) return std::nullopt;
  const QByteArrayView payload = sealed.first(sealed.size() - kBlobSealSize);
  std::uint64_t stored = 0;
  for (qsizetype i = kBlobSealSize; i-- > 0;) {
    stored = (stored << 8) | std::uint8_t(sealed[payload.size() + i]);
  }
  if (stored != SealOf(payload)) return std::nullopt;
  // A view into `sealed`, so it is valid only as long as those bytes are.
  return payload;
}

}  // namespace sorvane
