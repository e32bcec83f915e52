// Sealed blobs: every blob the working store keeps ends with the XXH3-64 of
// its bytes, so that damage SQLite cannot see (a flipped bit, a page of
// noise over an overflow page, a blob cut short) is seen when the blob is
// read. The check reads each byte once, at several GB/s: a blob costs about
// as much to check as to copy.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace sorvane {

// The bytes of the check that ends a sealed blob.
inline constexpr qsizetype kBlobSealSize = 8;

// A blob as the working store keeps it: its bytes, then 8 bytes holding the
// XXH3-64 of those bytes, little-endian.
QByteArray SealBlob(QByteArrayView payload);

// The bytes of a sealed blob, or std::nullopt when it is shorter than its
// check or the check does not match: damage.
std::optional<QByteArrayView> OpenSealedBlob(QByteArrayView sealed);

}  // namespace sorvane
