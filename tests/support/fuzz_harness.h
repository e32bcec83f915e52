// What the fuzz targets share: a scratch folder, the input as a file, one
// whole search run, and the way a target reports a wrong result (it aborts,
// so that libFuzzer keeps the input as a crash).
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "base/status.h"
#include "database/library_sink.h"
#include "engine/article_library.h"

namespace sorvane::fuzz {

// A folder of this process's own, removed at exit.
QString ScratchFolder();

// Writes the input to `name` in the scratch folder and gives its path.
QString WriteInputFile(const std::uint8_t* data, std::size_t size, const QString& name);

// The criteria line and the window's choices that an input spells: two
// bytes of pressed categories, one of answer limit and plurals, then the
// line in UTF-8. Short inputs give an empty line.
struct SearchInput {
  QString line;
  QString categories;  // letters of the pressed categories
  int answer_limit_index = 0;
  bool plurals = true;
};
SearchInput SearchInputOf(const std::uint8_t* data, std::size_t size);

// Runs the search command over `library` as the window would, up to the
// result file. Gives false when the run threw RunTimeError.
bool RunSearch(ArticleLibrary& library, const SearchInput& input);

// Builds a working store in memory with `read` (a library file's reader);
// when that succeeds, runs one search with a word beginning, an exclusion
// and a phrase over it, in every category.
void StoreAndSearch(const std::function<Status(LibrarySink&)>& read);

// Prints `what` and `detail`, then aborts.
[[noreturn]] void Fail(const char* what, const QString& detail);

}  // namespace sorvane::fuzz
