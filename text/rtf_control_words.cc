/*
 * Builds the single table that decides what each RTF control word does to the reader. Two
 * space-separated lists supply the destinations, shown and hidden; characters, fonts, code pages
 * and the rest are added one at a time. The reader looks words up here both in displayed text and
 * inside skipped groups, and a word absent from the table is ignored. Lookup is case-sensitive, as
 * "mmathPr" shows.
 */
#include "text/rtf_control_words.h"

#include <algorithm>
#include <utility>

namespace sorvane::rtf {
namespace {

// Destinations whose text is displayed: a field's result, and the row ends
// of a nested table (its cells' text is in the main flow).
constexpr std::string_view kShownDestinations = "field fldrslt nesttableprops";

// Destinations whose text is not displayed (besides the font table and
// every "\*" destination the reader does not know). nonesttables holds what
// a reader without nested tables shows instead of them; this one shows them.
constexpr std::string_view kHiddenDestinations =
    "colortbl stylesheet info pict object objdata header headerl headerr headerf footer "
    "footerl footerr footerf footnote annotation atnid atnauthor atrfstart atrfend atnref "
    "fldinst pntext listtext pn pntxta pntxtb listtable listoverridetable revtbl rsidtbl "
    "generator filetbl xmlnstbl themedata colorschememapping latentstyles datastore "
    "datafield userprops docvar bkmkstart bkmkend xe tc txe rxe shp shpinst shprslt shppict "
    "nonshppict do pgdsctbl fchars lchars template author operator title subject keywords "
    "comment doccomm company category manager hlinkbase creatim revtim printim buptim ftnsep "
    "ftnsepc ftncn aftnsep aftnsepc aftncn private protusertbl wgrffmtfilter mmathPr "
    "password passwordhash falt panose fontemb fontfile leveltext levelnumbers listname "
    "nonesttables";

}  // namespace

// The table is built on the first call and never deleted, so references to it stay valid through
// program exit. It stores views, not copies, of the names: they must point to static storage, as
// the literals and lists here do.
const WordTable& Words() {
  static const WordTable* const table = [] {
    auto* t = new WordTable;
    for (const char* w : {"par", "line", "sect", "page", "row", "nestrow"}) {
      t->Add(w, {Action::kEmit, u'\n'});
    }
    // Each cell ends in a tab, the last one included: two cells and \row give "a\tb\t\n".
    for (const char* w : {"tab", "cell", "nestcell"}) t->Add(w, {Action::kEmit, u'\t'});
    const std::pair<const char*, char16_t> characters[] = {
        {"emdash", 0x2014},  {"endash", 0x2013},    {"bullet", 0x2022},    {"lquote", 0x2018},
        {"rquote", 0x2019},  {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"emspace", 0x2003},
        {"enspace", 0x2002}, {"qmspace", 0x2005},   {"zwj", 0x200D},       {"zwnj", 0x200C},
        {"ltrmark", 0x200E}, {"rtlmark", 0x200F}};
    for (const auto& [w, c] : characters) t->Add(w, {Action::kEmit, c});
    const auto add_all = [t](std::string_view names, Action action) {
      // On the last name find() returns npos, which is clamped to the remaining size:
      // "nesttableprops" gives 14, and removing 14 ends the loop.
      for (std::string_view rest = names; !rest.empty();) {
        const size_t space = std::min(rest.find(' '), rest.size());
        t->Add(rest.substr(0, space), {action});
        rest.remove_prefix(std::min(space + 1, rest.size()));
      }
    };
    add_all(kShownDestinations, Action::kShownDestination);
    add_all(kHiddenDestinations, Action::kSkipGroup);
    // Skipped like the hidden destinations, but its own action lets the reader collect \f,
    // \fcharset and \cpg on the way.
    t->Add("fonttbl", {Action::kFontTable});
    t->Add("u", {Action::kUnicode});
    t->Add("uc", {Action::kFallbackCount});
    t->Add("bin", {Action::kBinary});
    t->Add("v", {Action::kHidden});
    t->Add("plain", {Action::kPlain});
    t->Add("ansicpg", {Action::kAnsiCodePage});
    // The code page travels in a char16_t, so it must not exceed 65535. It replaces the document's
    // current one: between these words and \ansicpg, the last read wins.
    t->Add("ansi", {Action::kCharacterSet, 1252});
    t->Add("mac", {Action::kCharacterSet, 10000});
    t->Add("pc", {Action::kCharacterSet, 437});
    t->Add("pca", {Action::kCharacterSet, 850});
    t->Add("f", {Action::kFont});
    t->Add("deff", {Action::kDefaultFont});
    t->Add("fcharset", {Action::kFontCharset});
    t->Add("cpg", {Action::kFontCodePage});
    t->Add("upr", {Action::kUnicodeAlternate});
    t->Add("ud", {Action::kUnicodeGroup});
    return t;
  }();
  return *table;
}

}  // namespace sorvane::rtf
