/*
 * Prepares each search term once as a set of folded forms, then walks the text word by word and
 * keeps the position of each word that fits a term. Only a copy of the word is folded, so spans
 * stay valid in the text as displayed.
 */
#include "tools/talvena_host/search_word_marks.h"

#include <QString>

#include "engine/dictionary_lookup.h"
#include "text/text_normalisation.h"

namespace sorvane {
namespace {

// A word of the text compared as the search compares dictionary words:
// upper-cased as the library's dictionary stores them, then folded.
QString Folded(QStringView word) { return FoldAccents(UpperCase(word)); }

struct TermForms {
  bool beginning = false;
  QStringList folded;  // the term, then its plural forms; all folded
};

std::vector<TermForms> FormsOf(const QStringList& terms, bool plural_forms) {
  std::vector<TermForms> all;
  for (const QString& typed : terms) {
    TermForms forms;
    QString term = UpperCase(typed);
    // The star goes before the empty test: a lone "*" would otherwise leave an empty beginning,
    // which startsWith finds in every word.
    if (term.endsWith(u'*')) {
      term.chop(1);
      forms.beginning = true;
    }
    if (term.isEmpty()) continue;
    forms.folded << FoldAccents(term);
    // Variants are built from the unfolded term, and follow it because Matches takes front() as
    // the beginning.
    if (plural_forms && !forms.beginning) {
      for (const QString& variant : PluralVariants(term)) forms.folded << FoldAccents(variant);
    }
    all.push_back(forms);
  }
  return all;
}

bool Matches(const TermForms& forms, const QString& folded_word) {
  if (forms.beginning) return folded_word.startsWith(forms.folded.front());
  return forms.folded.contains(folded_word);
}

}  // namespace

std::vector<TextSpan> SearchWordSpans(QStringView text, const QStringList& terms,
                                      bool plural_forms) {
  const std::vector<TermForms> all = FormsOf(terms, plural_forms);
  std::vector<TextSpan> spans;
  if (all.empty()) return spans;
  ForEachWord(text, [&](qsizetype start, qsizetype length) {
    const QString word = Folded(text.mid(start, length));
    for (const TermForms& forms : all) {
      if (Matches(forms, word)) {
        spans.push_back({start, length});
        // A word that fits two terms gives one span.
        break;
      }
    }
  });
  return spans;
}

}  // namespace sorvane
