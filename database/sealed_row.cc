#include "database/sealed_row.h"

// The hash state on the stack, not allocated.
#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

#include <cstring>

#include "database/sealed_blob.h"

namespace sorvane {
namespace {

std::uint64_t CheckOf(QByteArrayView payload, std::uint64_t row) {
  return XXH3_64bits_withSeed(payload.data(), std::size_t(payload.size()), row);
}

// 32 bits of the hash: SQLite keeps such an integer in 4 bytes, in the row
// and in its index entry.
std::int64_t KeySealOf(std::uint64_t hash) { return std::int32_t(std::uint32_t(hash)); }

}  // namespace

std::uint64_t RowSeed(std::initializer_list<std::int64_t> values) {
  return XXH3_64bits(values.begin(), values.size() * sizeof(std::int64_t));
}

std::int64_t NameValue(QStringView name) {
  return std::int64_t(XXH3_64bits(name.data(), std::size_t(name.size()) * sizeof(QChar)));
}

QByteArray SealRowBlob(QByteArrayView payload, std::uint64_t row) {
  QByteArray sealed;
  sealed.reserve(payload.size() + kBlobSealSize);
  sealed.append(payload);
  std::uint64_t check = CheckOf(payload, row);
  for (qsizetype i = 0; i < kBlobSealSize; ++i, check >>= 8) sealed.append(char(check & 0xFF));
  return sealed;
}

std::optional<QByteArrayView> OpenRowBlob(QByteArrayView sealed, std::uint64_t row) {
  if (sealed.size() < kBlobSealSize) return std::nullopt;
  const QByteArrayView payload = sealed.first(sealed.size() - kBlobSealSize);
  std::uint64_t stored = 0;
  for (qsizetype i = kBlobSealSize; i-- > 0;) {
    stored = (stored << 8) | std::uint8_t(sealed[payload.size() + i]);
  }
  if (stored != CheckOf(payload, row)) return std::nullopt;
  return payload;
}

std::int64_t KeysSeal(std::int64_t id, QByteArrayView key1, QByteArrayView key2) {
  // Checked for every row a walk lands on: the usual short keys are hashed
  // in one call from the stack (a seeded or streamed hash costs several
  // times more for some 30 bytes).
  const std::int64_t head[2] = {id, key1.size()};
  const std::size_t size = sizeof(head) + std::size_t(key1.size() + key2.size());
  char bytes[256];
  if (size <= sizeof(bytes)) {
    std::memcpy(bytes, head, sizeof(head));
    if (!key1.isEmpty()) std::memcpy(bytes + sizeof(head), key1.data(), std::size_t(key1.size()));
    if (!key2.isEmpty()) {
      std::memcpy(bytes + sizeof(head) + key1.size(), key2.data(), std::size_t(key2.size()));
    }
    return KeySealOf(XXH3_64bits(bytes, size));
  }
  XXH3_state_t state;
  XXH3_64bits_reset(&state);
  XXH3_64bits_update(&state, head, sizeof(head));
  XXH3_64bits_update(&state, key1.data(), std::size_t(key1.size()));
  XXH3_64bits_update(&state, key2.data(), std::size_t(key2.size()));
  return KeySealOf(XXH3_64bits_digest(&state));
}

}  // namespace sorvane
