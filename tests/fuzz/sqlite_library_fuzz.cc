// Any file as an SQLite library: reading it into a working store fails
// cleanly or gives a store that a search runs over.
#include "database/sqlite_library.h"
#include "tests/support/fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sorvane;
  const QString path = fuzz::WriteInputFile(data, size, "library.sqlite");
  fuzz::StoreAndSearch([&path](LibrarySink& sink) { return ReadSqliteLibrary(path, sink); });
  return 0;
}
