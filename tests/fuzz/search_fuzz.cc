// Any criteria line and choices of the window, searched in a small library
// whose articles are RTF in several code pages: the run ends with its
// result file and never throws.
#include <memory>

#include "database/article_database.h"
#include "tests/engine/small_library.h"
#include "tests/support/forwarding_library.h"
#include "tests/support/fuzz_harness.h"

namespace {

sorvane::LibraryRows SmallLibrary() {
  using namespace sorvane;
  LibraryRows rows;
  rows.donnees = std::vector<ArticleRow>{
      {"CO", "000001", "{\\rtf1\\ansi Le chien de garde {\\b mord} le facteur.\\par}"},
      {"CO", "000002", "{\\rtf1\\ansi\\ansicpg1252 Chat et chien\\'e9 : garantie l\\'e9gale}"},
      {"CO", "000003", "{\\rtf1\\ansi\\ansicpg1255 Garantie \\'e0\\'e1 vice cach\\'e9}"},
      {"CO", "000004", "Texte simple : chien, chat, garantie des vices cachés."},
      {"CO", "000005",
       "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fcharset204 C;}}\\f0 \\'e4\\'e0 chiens}"},
      {"CO", "000006", ""},
      {"JP", "000007", "{\\rtf1 Vice {\\field{\\*\\fldinst X}{\\fldrslt du chien}}\\u233?}"},
      {"VP", "000042", "{\\rtf1\\ansi\\ansicpg1258 Garantie \\'e0 vie}"},
  };
  // Entry numbers match the numart values above: A1 to A6 the CO rows, C7 the JP row, J42 the VP
  // row. VICES has a NULL liste, and ÉLÈVE leads to A6, whose contenu is empty.
  rows.dico = testing::DicoRows({{"CHAT", "A2 A3"},
                                 {"CHIEN", "A1 A2 A3 A4 C7"},
                                 {"CHIENS", "A5"},
                                 {"GARANTIE", "A1 A3 J42"},
                                 {"GARANTIES", "A2"},
                                 {"VICE", "J42 A3"},
                                 {"VICES", std::nullopt},
                                 {"ÉLÈVE", "A6"}});
  // The three pieces make 66 characters (18 + 36 + 12); changing the length of one moves
  // everything after it.
  rows.parametres = std::vector<QString>{"000006000000000001" + QString(36, u'0') + "000001000000"};
  return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sorvane;
  // Built on the first input and reused for the rest, so it must stay open although a completed
  // search closes its library.
  static KeptOpenLibrary library(OpenLibraryFromRows(SmallLibrary()));
  const fuzz::SearchInput input = fuzz::SearchInputOf(data, size);
  // Only RunTimeError comes back as false; another exception leaves this function uncaught and
  // also ends the process.
  if (!fuzz::RunSearch(library, input)) fuzz::Fail("the search threw", input.line);
  return 0;
}
