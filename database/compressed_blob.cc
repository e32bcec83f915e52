#include "database/compressed_blob.h"

#include <zstd.h>

#include <memory>

namespace sorvane {
namespace {

// Fast enough for the store's build to keep its pace, most of the gain of
// the higher levels on article texts.
constexpr int kLevel = 3;
constexpr qsizetype kShortest = 128;

// One context of each kind for each thread, made once: making one for each
// blob costs more than the blob's own work.
ZSTD_CCtx* CompressionContext() {
  static thread_local const std::unique_ptr<ZSTD_CCtx, decltype(&ZSTD_freeCCtx)> context(
      ZSTD_createCCtx(), &ZSTD_freeCCtx);
  return context.get();
}
ZSTD_DCtx* DecompressionContext() {
  static thread_local const std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> context(
      ZSTD_createDCtx(), &ZSTD_freeDCtx);
  return context.get();
}

}  // namespace

std::optional<QByteArray> CompressWherePays(QByteArrayView bytes) {
  if (bytes.size() < kShortest) return std::nullopt;
  QByteArray out(qsizetype(ZSTD_compressBound(std::size_t(bytes.size()))), Qt::Uninitialized);
  const std::size_t size =
      ZSTD_compressCCtx(CompressionContext(), out.data(), std::size_t(out.size()), bytes.data(),
                        std::size_t(bytes.size()), kLevel);
  if (ZSTD_isError(size) || qsizetype(size) > bytes.size() - bytes.size() / 8) return std::nullopt;
  out.truncate(qsizetype(size));
  return out;
}

bool Decompress(QByteArrayView compressed, qsizetype largest, QByteArray& out) {
  const unsigned long long size =
      ZSTD_getFrameContentSize(compressed.data(), std::size_t(compressed.size()));
  if (size == ZSTD_CONTENTSIZE_UNKNOWN || size == ZSTD_CONTENTSIZE_ERROR ||
      size > (unsigned long long)largest) {
    return false;
  }
  out.resize(qsizetype(size));
  const std::size_t made =
      ZSTD_decompressDCtx(DecompressionContext(), out.data(), std::size_t(size), compressed.data(),
                          std::size_t(compressed.size()));
  return !ZSTD_isError(made) && made == size;
}

}  // namespace sorvane
