// Blobs of the working store kept compressed (zstd). An article's text is
// short (a kilobyte or two), too short for zstd to find its repeats within
// it, while the library's texts share their words and phrases: a folded
// text is compressed with a dictionary trained on the library at the
// store's build (a third of its size, where compressed alone it keeps
// more than half), and a contenu after its own folded text, whose words it
// repeats (a sixth of its size, where the dictionary kept a fifth).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <memory>
#include <optional>
#include <vector>

namespace sorvane {

// A dictionary for texts like `samples`: trained on them when they are
// enough for that, else the last of their bytes themselves (zstd then reads
// them as earlier content); at most `capacity` bytes, and at most a
// sixteenth of the samples' bytes unless that is below 4 KiB.
QByteArray TrainDictionary(const std::vector<QByteArrayView>& samples, std::size_t capacity);

// Compresses with one dictionary. Shared by threads: each compresses on a
// context of its own.
class Compressor {
 public:
  explicit Compressor(QByteArrayView dictionary);
  ~Compressor();
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  // `bytes` compressed, when that saves at least an eighth of them; nothing
  // when it does not (very short or incompressible bytes stay as they are).
  std::optional<QByteArray> CompressWherePays(QByteArrayView bytes) const;

 private:
  struct Dictionary;
  std::unique_ptr<Dictionary> dictionary_;
};

// Decompresses what a Compressor of the same dictionary gave.
class Decompressor {
 public:
  // False from ok() when the dictionary cannot be one: damage.
  explicit Decompressor(QByteArrayView dictionary);
  ~Decompressor();
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;
  bool ok() const;

  // Replaces `out` with the bytes of `compressed`; false when it is
  // damaged: not one whole frame of this dictionary, or bytes beyond
  // `largest`.
  bool Decompress(QByteArrayView compressed, qsizetype largest, QByteArray& out) const;

 private:
  struct Dictionary;
  std::unique_ptr<Dictionary> dictionary_;
};

// `bytes` compressed with `prefix` as the content that comes before them
// (zstd's reference prefix), when that saves at least an eighth of them: an
// article's contenu after its own folded text, whose words it repeats.
std::optional<QByteArray> CompressAfterPrefix(QByteArrayView bytes, QByteArrayView prefix);
// Replaces `out` with what CompressAfterPrefix gave for the same prefix, or
// for one that ends with it (the frame's matches reach back from the
// prefix's end); false when it is damaged (as Decompressor::Decompress
// says).
bool DecompressAfterPrefix(QByteArrayView compressed, QByteArrayView prefix, qsizetype largest,
                           QByteArray& out);

}  // namespace sorvane
