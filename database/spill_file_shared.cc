// What the spill file does the same way on every system; spill_file.cc and
// spill_file_windows.cc hold the system's side.
#include "database/spill_file.h"

namespace sorvane {

Status SpillFile::Append(std::string_view bytes) {
  if (fd_ < 0) return Status::Error(QStringLiteral("Le fichier temporaire n'est pas ouvert."));
  buffer_.append(bytes);
  return buffer_.size() >= kBufferBytes ? Flush() : Status::Ok();
}

}  // namespace sorvane
