// The word lookup done the plain way, used by the tests as an oracle for
// the fast one: every plural form is sought again after each walked entry,
// the cursor goes back to the entry by its bookmark after the seeks, and
// each list is merged with MergeLists into a slot rebuilt every time.
#pragma once

#include <optional>
#include <vector>

#include "engine/dictionary_lookup.h"
#include "text/text_normalisation.h"

namespace sorvane::naive {

inline std::optional<std::vector<PostingList>> LookUpWordList(QStringList& list,
                                                              const LookupScope& scope) {
  Table& dico = scope.dico;
  RunControl& run = scope.run;
  std::vector<PostingList> entry_lists;
  for (qsizetype i = 0; i < list.size(); ++i) {
    QString term = UpperCase(list[i]);
    const bool beginning = term.endsWith(u'*');
    if (beginning) term.chop(1);
    list[i] = term;
    const QString folded = FoldAccents(term);
    PostingList slot;
    const auto merge = [&](const PostingList& words) {
      const QString& letters = scope.chosen_categories;
      const PostingList filtered =
          letters.size() < kCategoryCount ? FilterByCategory(words, letters, run) : words;
      slot = MergeLists(slot, filtered, run);
      return run.running();
    };
    const auto plurals = [&](const QString& base) {
      if (!scope.window.PluralsTicked()) return true;
      for (const QString& variant : PluralVariants(base)) {
        const std::optional<PostingList> found = LookUpVariant(dico, variant);
        if (found && !merge(*found)) return false;
      }
      return true;
    };
    const auto folds_like_term = [&](const QString& word) {
      return beginning ? FoldAccents(word.left(term.size())) == folded
                       : FoldAccents(word) == folded;
    };
    QString first_word;
    const QString keys[] = {term, folded};
    for (int pass = 0; pass < 2; ++pass) {
      const bool second_pass = pass == 1;
      dico.Seek(SeekComparison::kGreaterOrEqual, keys[pass]);
      if (dico.NoMatch() || dico.Eof()) continue;
      const QString landing = dico.Text(u"mot");
      if (second_pass && landing == first_word) continue;
      if (!second_pass) first_word = landing;
      if (FoldAccents(landing.left(term.size())) != folded) continue;
      while (true) {
        const Table::Bookmark entry = dico.GetBookmark();
        const QString word = dico.Text(u"mot");
        const PostingList own = dico.List(u"liste");
        if (beginning) {
          if (!own.isEmpty() && (!merge(own) || !plurals(landing))) return std::nullopt;
        } else {
          if (FoldAccents(word) == folded && !own.isEmpty() && !merge(own)) return std::nullopt;
          if (!plurals(term)) return std::nullopt;
        }
        dico.GoToBookmark(entry);
        dico.MoveNext();
        if (dico.Eof() || !folds_like_term(dico.Text(u"mot"))) break;
      }
    }
    entry_lists.push_back(slot);
  }
  return entry_lists;
}

}  // namespace sorvane::naive
