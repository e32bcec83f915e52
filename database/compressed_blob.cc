#include "database/compressed_blob.h"

#define ZDICT_STATIC_LINKING_ONLY
#include <zdict.h>
#include <zstd.h>

#include <algorithm>
#include <cstring>

namespace sorvane {
namespace {

// Fast enough for the store's build to keep its pace; the higher levels
// gain a few hundredths on article texts.
constexpr int kLevel = 3;
// Below this a frame's own header costs more than the dictionary saves.
constexpr qsizetype kShortest = 32;
constexpr std::size_t kSmallestDictionary = 4096;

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

// The size of the frame `compressed` holds, when it is at most `largest`.
std::optional<std::size_t> FrameSize(QByteArrayView compressed, qsizetype largest) {
  const unsigned long long size =
      ZSTD_getFrameContentSize(compressed.data(), std::size_t(compressed.size()));
  if (size == ZSTD_CONTENTSIZE_UNKNOWN || size == ZSTD_CONTENTSIZE_ERROR ||
      size > (unsigned long long)largest) {
    return std::nullopt;
  }
  return std::size_t(size);
}

// The widest window a frame after a prefix reaches back over (1 GiB: no
// contenu and its folded text come near it); its reader accepts it.
constexpr int kLargestWindowLog = 30;

// Blobs from this size on are compressed into a buffer that grows with the
// frame; smaller ones into one of the largest size a frame can take.
constexpr qsizetype kLargeBlob = qsizetype(1) << 20;

// Compresses `bytes` with `context`, whose parameters and prefix or
// dictionary are set, when the frame is at least an eighth smaller. A
// large blob's frame costs about its own size in memory, not the blob's:
// the whole of an article of 200 MB was held once more for a frame of a
// fraction of it.
std::optional<QByteArray> CompressWithContext(ZSTD_CCtx* context, QByteArrayView bytes) {
  const std::size_t most = std::size_t(bytes.size() - bytes.size() / 8);
  const std::size_t bound = ZSTD_compressBound(std::size_t(bytes.size()));
  if (bytes.size() < kLargeBlob) {
    QByteArray out(qsizetype(bound), Qt::Uninitialized);
    const std::size_t size = ZSTD_compress2(context, out.data(), std::size_t(out.size()),
                                            bytes.data(), std::size_t(bytes.size()));
    if (ZSTD_isError(size) || size > most) return std::nullopt;
    out.truncate(qsizetype(size));
    return out;
  }
  if (ZSTD_isError(ZSTD_CCtx_setPledgedSrcSize(context, std::size_t(bytes.size())))) {
    return std::nullopt;
  }
  QByteArray out(bytes.size() / 4, Qt::Uninitialized);
  ZSTD_inBuffer in{bytes.data(), std::size_t(bytes.size()), 0};
  ZSTD_outBuffer frame{out.data(), std::size_t(out.size()), 0};
  for (;;) {
    const std::size_t left = ZSTD_compressStream2(context, &frame, &in, ZSTD_e_end);
    if (ZSTD_isError(left) || frame.pos > most) return std::nullopt;
    if (left == 0) break;
    if (frame.pos == frame.size) {
      out.resize(qsizetype(std::min(bound, frame.size + frame.size / 2)));
      frame.dst = out.data();
      frame.size = std::size_t(out.size());
    }
  }
  out.truncate(qsizetype(frame.pos));
  out.squeeze();
  return out;
}

}  // namespace

QByteArray TrainDictionary(const std::vector<QByteArrayView>& samples, std::size_t capacity) {
  QByteArray joined;
  qsizetype total = 0;
  for (QByteArrayView sample : samples) total += sample.size();
  joined.reserve(total);
  std::vector<std::size_t> sizes;
  for (QByteArrayView sample : samples) {
    joined += sample;
    sizes.push_back(std::size_t(sample.size()));
  }
  // A dictionary much larger than a sixteenth of its samples holds the
  // samples themselves, and then a small library twice.
  const std::size_t size =
      std::clamp<std::size_t>(std::size_t(joined.size()) / 16, kSmallestDictionary, capacity);
  QByteArray dictionary(qsizetype(size), Qt::Uninitialized);
  // One pass with fixed parameters (the trainer's search over them takes
  // ten times as long for a few hundredths), on one thread.
  ZDICT_fastCover_params_t parameters{};
  parameters.k = 1024;
  parameters.d = 8;
  parameters.f = 20;
  parameters.accel = 1;
  parameters.zParams.compressionLevel = kLevel;
  const std::size_t made =
      ZDICT_trainFromBuffer_fastCover(dictionary.data(), size, joined.constData(), sizes.data(),
                                      unsigned(sizes.size()), parameters);
  if (!ZDICT_isError(made)) {
    dictionary.truncate(qsizetype(made));
    return dictionary;
  }
  // Too few samples to train on (a small library): the last of their own
  // bytes.
  return joined.right(qsizetype(std::min(size, std::size_t(joined.size()))));
}

struct Compressor::Dictionary {
  ZSTD_CDict* cdict;
  ~Dictionary() { ZSTD_freeCDict(cdict); }
};

Compressor::Compressor(QByteArrayView dictionary)
    : dictionary_(new Dictionary{
          ZSTD_createCDict(dictionary.data(), std::size_t(dictionary.size()), kLevel)}) {}
Compressor::~Compressor() = default;

std::optional<QByteArray> Compressor::CompressWherePays(QByteArrayView bytes) const {
  if (bytes.size() < kShortest || !dictionary_->cdict) return std::nullopt;
  ZSTD_CCtx* context = CompressionContext();
  ZSTD_CCtx_reset(context, ZSTD_reset_session_and_parameters);
  if (ZSTD_isError(ZSTD_CCtx_refCDict(context, dictionary_->cdict))) return std::nullopt;
  std::optional<QByteArray> out = CompressWithContext(context, bytes);
  ZSTD_CCtx_reset(context, ZSTD_reset_session_and_parameters);
  return out;
}

struct Decompressor::Dictionary {
  ZSTD_DDict* ddict;
  ~Dictionary() { ZSTD_freeDDict(ddict); }
};

Decompressor::Decompressor(QByteArrayView dictionary)
    : dictionary_(
          new Dictionary{ZSTD_createDDict(dictionary.data(), std::size_t(dictionary.size()))}) {}
Decompressor::~Decompressor() = default;

bool Decompressor::ok() const { return dictionary_->ddict != nullptr; }

bool Decompressor::Decompress(QByteArrayView compressed, qsizetype largest, QByteArray& out) const {
  if (!dictionary_->ddict) return false;
  const std::optional<std::size_t> size = FrameSize(compressed, largest);
  if (!size) return false;
  out.resize(qsizetype(*size));
  const std::size_t made =
      ZSTD_decompress_usingDDict(DecompressionContext(), out.data(), *size, compressed.data(),
                                 std::size_t(compressed.size()), dictionary_->ddict);
  return !ZSTD_isError(made) && made == *size;
}

std::optional<QByteArray> CompressAfterPrefix(QByteArrayView bytes, QByteArrayView prefix) {
  if (bytes.size() < kShortest) return std::nullopt;
  ZSTD_CCtx* context = CompressionContext();
  ZSTD_CCtx_reset(context, ZSTD_reset_session_and_parameters);
  ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, kLevel);
  // The prefix counts for one frame only, and is read in place.
  if (ZSTD_isError(ZSTD_CCtx_refPrefix(context, prefix.data(), std::size_t(prefix.size())))) {
    return std::nullopt;
  }
  std::optional<QByteArray> out;
  if (bytes.size() < kLargeBlob) {
    out = CompressWithContext(context, bytes);
  } else {
    // A large contenu repeats its folded text from as far back as that text
    // is long, beyond the level's window: the window reaches the whole
    // prefix and long matches are looked for over it. Made in one pass, the
    // frame reads the blob and the prefix in place; of the buffer, only the
    // frame's pages are written, then it is cut to the frame.
    int window = 20;
    while (window < kLargestWindowLog && (qsizetype(1) << window) < prefix.size() + bytes.size()) {
      ++window;
    }
    ZSTD_CCtx_setParameter(context, ZSTD_c_windowLog, window);
    ZSTD_CCtx_setParameter(context, ZSTD_c_enableLongDistanceMatching, 1);
    const std::size_t most = std::size_t(bytes.size() - bytes.size() / 8);
    QByteArray frame(qsizetype(ZSTD_compressBound(std::size_t(bytes.size()))), Qt::Uninitialized);
    const std::size_t size = ZSTD_compress2(context, frame.data(), std::size_t(frame.size()),
                                            bytes.data(), std::size_t(bytes.size()));
    if (!ZSTD_isError(size) && size <= most) {
      frame.truncate(qsizetype(size));
      frame.squeeze();
      out = std::move(frame);
    }
  }
  ZSTD_CCtx_reset(context, ZSTD_reset_session_and_parameters);
  return out;
}

bool DecompressAfterPrefix(QByteArrayView compressed, QByteArrayView prefix, qsizetype largest,
                           QByteArray& out) {
  const std::optional<std::size_t> size = FrameSize(compressed, largest);
  if (!size) return false;
  ZSTD_DCtx* context = DecompressionContext();
  ZSTD_DCtx_reset(context, ZSTD_reset_session_and_parameters);
  // The whole frame is read into `out` at once: its window costs no memory.
  ZSTD_DCtx_setParameter(context, ZSTD_d_windowLogMax, kLargestWindowLog);
  if (ZSTD_isError(ZSTD_DCtx_refPrefix(context, prefix.data(), std::size_t(prefix.size())))) {
    return false;
  }
  out.resize(qsizetype(*size));
  const std::size_t made = ZSTD_decompressDCtx(context, out.data(), *size, compressed.data(),
                                               std::size_t(compressed.size()));
  ZSTD_DCtx_reset(context, ZSTD_reset_session_and_parameters);
  return !ZSTD_isError(made) && made == *size;
}

}  // namespace sorvane
