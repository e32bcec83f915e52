// Blobs of the working store kept compressed (zstd) where that pays: the
// article texts, read one at a time and seldom, take a fraction of their
// size; lists read by every search stay as they are.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace sorvane {

// `bytes` compressed, when that saves at least an eighth of them; nothing
// when it does not (short or incompressible bytes are kept as they are).
std::optional<QByteArray> CompressWherePays(QByteArrayView bytes);

// Replaces `out` with the bytes of a blob that CompressWherePays gave;
// false when the blob is damaged: not one whole frame, or bytes beyond
// `largest`.
bool Decompress(QByteArrayView compressed, qsizetype largest, QByteArray& out);

}  // namespace sorvane
