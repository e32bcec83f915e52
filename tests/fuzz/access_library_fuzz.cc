// Any file as an Access library, read in this process: reading it into a
// working store fails cleanly or gives a store that a search runs over.
#include <memory>

#include "database/access_library.h"
#include "database/store_cache.h"
#include "database/store_library.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sorvane;
  const QString path = fuzz::WriteInputFile(data, size, "library.mdb");
  auto store = BuildStoreInMemory(
      [&path](LibrarySink& sink) { return ReadAccessLibraryInProcess(path, sink); });
  if (!store.ok()) return 0;
  StoreLibrary library(store.value());
  fuzz::SearchInput input;
  input.line = QStringLiteral("chien* -chat \"garantie légale\"");
  input.categories = QStringLiteral("ABCDEFGHIJK");
  fuzz::RunSearch(library, input);
  return 0;
}
