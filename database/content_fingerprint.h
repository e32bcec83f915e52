// The fingerprint of a file's content, the "content" of SourceIdentity
// (source_identity.h): XXH3-128 of the file's size, its first and last
// 64 KiB and 8 blocks of 4 KiB evenly spaced between them (the whole file
// when it is smaller). Each system's side reads the open file its own way.
#pragma once

#include <QString>
#include <functional>

namespace sorvane {

// The fingerprint (32 hex digits) of a file of `size` bytes whose bytes
// `read_at` gives: it reads `count` bytes at `at` into `into`, false when
// they cannot all be read. Empty when a read fails.
QString FingerprintOfContent(
    qint64 size, const std::function<bool(qint64 at, qint64 count, char* into)>& read_at);

}  // namespace sorvane
