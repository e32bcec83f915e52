// SpillFile: an unnamed temporary file for what a build cannot hold in
// memory. It is created in a folder (beside the store being built, so on
// the disk that will hold the store) and unlinked at once (on Windows,
// opened to be deleted when its handle closes): nothing is left behind
// however the build ends, a crash included. Writes are buffered and
// appended; reads are at any offset of what was written. A failure (a full
// disk, a folder that cannot be written) makes every later call fail.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/status.h"

namespace sorvane {

class SpillFile {
 public:
  SpillFile() = default;
  ~SpillFile();
  SpillFile(const SpillFile&) = delete;
  SpillFile& operator=(const SpillFile&) = delete;

  // Creates the file in `folder`; nothing happens until then.
  Status Create(const QString& folder);
  bool is_open() const { return fd_ >= 0; }
  // Bytes appended so far (written or still in the buffer).
  std::uint64_t size() const { return written_ + buffer_.size(); }
  Status Append(std::string_view bytes);
  // Writes out the buffer: reads see everything appended before.
  Status Flush();
  // Reads `size` bytes from `offset` into `into` (replaced).
  // REQUIRES: Flush() since the last Append, offset + size <= size().
  Status ReadAt(std::uint64_t offset, std::size_t size, std::string& into) const;

 private:
  // Appended bytes are written in pieces of about this size.
  static constexpr std::size_t kBufferBytes = 1 << 20;

  Status Failure(const char* what) const;

  int fd_ = -1;
  QString folder_;
  std::uint64_t written_ = 0;
  std::string buffer_;
};

}  // namespace sorvane
