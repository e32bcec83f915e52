#include "tests/support/full_file_system.h"

namespace sorvane::testing {

// Windows mounts no file system of a process's own and limits no file's
// size: nothing is mounted, nothing limited; the tests skip.
FullFileSystem::FullFileSystem() = default;
FullFileSystem::~FullFileSystem() = default;
void FullFileSystem::Fill() {}

WriteSizeLimit::WriteSizeLimit(qint64) {}
WriteSizeLimit::~WriteSizeLimit() = default;
bool WriteSizeLimit::Available() { return false; }

}  // namespace sorvane::testing
