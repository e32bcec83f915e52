// Dictionary lookup: finds the dico entries of each word of motet or motnon
// and gathers their article lists, restricted to the chosen categories, into
// one list per word. Words are compared through FoldAccents, so a word typed
// with or without accents meets the stored word written the other way; a
// word ending in "*" is a word beginning; plural forms are added while
// gestiondespluriels is ticked.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "engine/posting_list.h"
#include "engine/run_control.h"
#include "engine/search_window_interface.h"
#include "engine/table.h"

namespace sorvane {

// What the lookups of one run share.
struct LookupScope {
  Table& dico;                       // index primarykey selected
  const QString& chosen_categories;  // ChosenCategories of the run
  SearchWindow& window;              // the plural check box, read at each decision
  RunControl& run;
  // When set, counts the dictionary entries whose own list went into a slot
  // (plural forms aside): the words a word beginning covers.
  int* merged_words = nullptr;
};

// The plural forms looked up for `base` (upper case), in lookup order:
//   CHEVAL -> CHEVAUX, CHEVALS    TRAVAIL -> TRAVAUX, TRAVAILS
//   BIJOU -> BIJOUX, BIJOUS       MAISON -> MAISONS     PAYS, CHEVAUX -> none
QStringList PluralVariants(const QString& base);

// Seeks the dico entry whose mot equals `variant` (the database's own
// equality). Its list when the entry exists and its list is not empty, and
// then dico stands on that entry; nothing otherwise.
std::optional<PostingList> LookUpVariant(Table& dico, const QString& variant);

// Looks up every entry of `list` in order. Each entry is rewritten in the
// list, upper-cased and without one trailing "*" ("chien*" -> "CHIEN"), and
// slot i of the result receives the articles of entry i, filtered by
// chosen_categories when fewer than eleven are chosen. Each entry is sought
// twice, from the term as typed and from its folded form, and each seek
// walks on over the words that fold like the term: a beginning over those
// whose first n characters do (ele* and élé* both gather ELEPHANT, élève
// and ELEVER), an exact word over whole words (ete gathers été and ÉTÉ).
// motet and motnon are looked up alike. Returns one list
// per entry, or nothing when the run was stopped (the run's flag is tested
// after every merge; the lookup then abandons and later entries are not
// rewritten). Each plural form is sought once per call: its outcome is
// kept for the later entries and walk steps that ask for it again. The
// dico cursor is left wherever the last seek put it.
std::optional<std::vector<PostingList>> LookUpWordList(QStringList& list, const LookupScope& scope);

}  // namespace sorvane
