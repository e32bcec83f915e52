/*
 * Turns fuzz bytes into a search and runs it with no real window. SearchInputOf decodes the
 * choices, RunSearch copies them into a headless window and runs the command, and StoreAndSearch
 * first builds a store, then sends a fixed query down the same path. Input and result files share
 * one scratch folder for the whole process, so each run reuses the same file names.
 */
#include "tests/support/fuzz_harness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "base/run_time_error.h"
#include "database/store_cache.h"
#include "database/store_library.h"
#include "engine/article_key.h"
#include "engine/headless_search_window.h"
#include "engine/run_control.h"
#include "engine/search_command.h"

namespace sorvane::fuzz {

QString ScratchFolder() {
  // Created on the first call. Its removal depends on normal exit: Fail aborts, which skips static
  // destructors and leaves the folder behind.
  static QTemporaryDir folder(QDir::tempPath() + "/sorvane-fuzz-XXXXXX");
  if (!folder.isValid()) Fail("no scratch folder", folder.errorString());
  return folder.path();
}

QString WriteInputFile(const std::uint8_t* data, std::size_t size, const QString& name) {
  const QString path = QDir(ScratchFolder()).filePath(name);
  QFile file(path);
  // Truncating matters because the name is reused: a shorter input would otherwise keep the tail
  // of the previous one. The flush brings out write errors that buffering would hide.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size) ||
      !file.flush()) {
    Fail("cannot write the input file", path);
  }
  return path;
}

SearchInput SearchInputOf(const std::uint8_t* data, std::size_t size) {
  SearchInput input;
  if (size < 3) return input;
  const QString letters = AllCategoryLetters();
  // Low byte first, one bit per letter: bytes 05 00 press the first and third letters.
  const unsigned pressed = unsigned(data[0]) | unsigned(data[1]) << 8;
  for (qsizetype i = 0; i < letters.size(); ++i) {
    if (pressed & (1u << i)) input.categories += letters[i];
  }
  // The whole byte feeds the index (-1 to 4) and its top bit also turns plurals off: 0x85 is 133,
  // 133 % 6 is 1, so index 0 without plurals.
  input.answer_limit_index = data[2] % 6 - 1;  // -1: no entry selected
  input.plurals = (data[2] & 0x80) == 0;
  input.line = QString::fromUtf8(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3));
  return input;
}

bool RunSearch(ArticleLibrary& library, const SearchInput& input) {
  HeadlessSearchWindow window;
  window.set_criteria(input.line);
  window.set_pressed_categories(input.categories);
  window.set_answer_limit_index(input.answer_limit_index);
  window.set_plurals_ticked(input.plurals);
  RunControl run;
  SearchCommand command(library, window, run, QDir(ScratchFolder()).filePath("select.tmp"));
  try {
    command.Run();
  } catch (const RunTimeError&) {
    return false;
  }
  return true;
}

void StoreAndSearch(const std::function<Status(LibrarySink&)>& read) {
  auto store = BuildStoreInMemory(read);
  if (!store.ok()) return;
  StoreLibrary library(store.value());
  SearchInput input;
  input.line = QStringLiteral("chien* -chat \"garantie légale\"");
  input.categories = AllCategoryLetters();
  // The result is dropped on purpose: a RunTimeError is an acceptable end for a store read from
  // arbitrary bytes.
  RunSearch(library, input);
}

void Fail(const char* what, const QString& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.toUtf8().constData());
  std::abort();
}

}  // namespace sorvane::fuzz
