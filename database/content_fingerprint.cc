#include "database/content_fingerprint.h"

#include <QByteArray>

// The hash state on the stack, not allocated.
#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

namespace sorvane {
namespace {

constexpr qint64 kEndBytes = 64 * 1024;   // read at the start and at the end
constexpr qint64 kBlockBytes = 4 * 1024;  // each block read between them
constexpr int kMiddleBlocks = 8;

}  // namespace

QString FingerprintOfContent(qint64 size,
                             const std::function<bool(qint64, qint64, char*)>& read_at) {
  XXH3_state_t state;
  XXH3_128bits_reset(&state);
  XXH3_128bits_update(&state, &size, sizeof size);
  // One buffer kept for every read.
  QByteArray buffer;
  const auto hash = [&](qint64 at, qint64 count) {
    buffer.resize(count);
    if (!read_at(at, count, buffer.data())) return false;
    XXH3_128bits_update(&state, buffer.constData(), size_t(count));
    return true;
  };
  bool read = true;
  if (size <= 2 * kEndBytes + kMiddleBlocks * kBlockBytes) {
    read = hash(0, size);
  } else {
    read = hash(0, kEndBytes);
    const qint64 middle = size - 2 * kEndBytes;
    for (int i = 0; read && i < kMiddleBlocks; ++i) {
      // Block i starts at the i-th of kMiddleBlocks equal parts of the middle.
      const qint64 at = kEndBytes + (middle - kBlockBytes) * i / (kMiddleBlocks - 1);
      read = hash(at, kBlockBytes);
    }
    read = read && hash(size - kEndBytes, kEndBytes);
  }
  if (!read) return {};
  const XXH128_hash_t digest = XXH3_128bits_digest(&state);
  return QStringLiteral("%1%2")
      .arg(digest.high64, 16, 16, QLatin1Char('0'))
      .arg(digest.low64, 16, 16, QLatin1Char('0'));
}

}  // namespace sorvane
