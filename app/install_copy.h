// The installation's copy of the program file into the host's tool folder.
// Given to the installation as an object so that tests can make it fail.
#pragma once

#include <QString>

#include "base/status.h"

namespace sorvane {

class FileCopier {
 public:
  virtual ~FileCopier() = default;
  virtual Status Copy(const QString& source, const QString& destination) = 0;
};

// Copies the file `source` to `destination`, replacing a file there. The
// bytes go to a temporary file in the destination's folder, renamed into
// place once complete, so a failed copy never leaves a truncated program;
// the copy keeps the source's permissions. Fails, changing nothing, when the
// source is not a file, the destination's folder does not exist (no folder
// is created), or both name the same file (a copy onto itself).
Status CopyFileReplacing(const QString& source, const QString& destination);

class ReplacingFileCopier : public FileCopier {
 public:
  Status Copy(const QString& source, const QString& destination) override {
    return CopyFileReplacing(source, destination);
  }
};

}  // namespace sorvane
