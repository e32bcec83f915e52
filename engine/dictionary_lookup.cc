#include "engine/dictionary_lookup.h"

#include <unordered_map>

#include "engine/slot_merger.h"
#include "text/text_normalisation.h"

namespace sorvane {
namespace {

enum class Pass { kAsTyped, kFolded };

// The outcome of each plural form's seek, kept for the rest of the lookup:
// the dictionary does not change during a run, and a word beginning asks
// for the same forms (those of its landing word) after every entry of its
// walk. Only the first ask of a form seeks and moves the cursor.
class VariantLists {
 public:
  explicit VariantLists(Table& dico) : dico_(dico) {}

  // The form's list as LookUpVariant gives it; `moved` is set when dico
  // was sought for it.
  const std::optional<PostingList>& Find(const QString& variant, bool& moved) {
    auto it = found_.find(variant);
    if (it == found_.end()) {
      moved = true;
      it = found_.emplace(variant, LookUpVariant(dico_, variant)).first;
    }
    return it->second;
  }

 private:
  Table& dico_;
  std::unordered_map<QString, std::optional<PostingList>> found_;
};

// The lookup of one entry of a word list into its slot.
class EntryLookup {
 public:
  EntryLookup(QString term, bool beginning, const LookupScope& scope, VariantLists& variants)
      : scope_(scope),
        variants_(variants),
        term_(std::move(term)),
        folded_term_(FoldAccents(term_)),
        beginning_(beginning) {}

  // False when the run was stopped.
  bool Run() {
    if (!RunPass(Pass::kAsTyped, term_)) return false;
    return RunPass(Pass::kFolded, folded_term_);
  }

  PostingList TakeSlot() { return slot_.Take(); }

 private:
  bool RunPass(Pass pass, const QString& key) {
    Table& dico = scope_.dico;
    dico.Seek(SeekComparison::kGreaterOrEqual, key);
    if (dico.NoMatch() || dico.Eof()) return true;
    const QString landing = dico.Text(u"mot");
    if (pass == Pass::kFolded) {
      // Landing where the first pass landed would only repeat it.
      if (landing == first_word_) return true;
    } else {
      first_word_ = landing;
    }
    if (FoldAccents(landing.left(term_.size())) != folded_term_) return true;

    while (true) {
      const Table::Bookmark entry = dico.GetBookmark();
      bool moved = false;
      if (!ProcessEntry(landing, moved)) return false;
      if (moved) dico.GoToBookmark(entry);
      dico.MoveNext();
      if (dico.Eof() || !WalkGoesOn(dico.Text(u"mot"))) return true;
    }
  }

  // Merges the current entry's list (and its plural forms) into the slot.
  // `moved` tells whether variant lookups moved the cursor.
  bool ProcessEntry(const QString& landing, bool& moved) {
    Table& dico = scope_.dico;
    if (beginning_) {
      const PostingList list = dico.List(u"liste");
      if (list.isEmpty()) return true;
      if (scope_.merged_words) ++*scope_.merged_words;
      if (!Merge(list)) return false;
      return LookUpPlurals(landing, moved);
    }
    if (FoldAccents(dico.Text(u"mot")) == folded_term_) {
      const PostingList list = dico.List(u"liste");
      if (!list.isEmpty() && scope_.merged_words) ++*scope_.merged_words;
      if (!list.isEmpty() && !Merge(list)) return false;
    }
    return LookUpPlurals(term_, moved);
  }

  bool LookUpPlurals(const QString& base, bool& moved) {
    if (!scope_.window.PluralsTicked()) return true;
    // A beginning asks for the forms of its landing word after every
    // walked entry: they are worked out once.
    if (!forms_known_ || base != forms_base_) {
      forms_base_ = base;
      forms_ = PluralVariants(base);
      held_.assign(forms_.size(), false);
      form_lists_.assign(forms_.size(), nullptr);
      forms_known_ = true;
    }
    for (qsizetype i = 0; i < forms_.size(); ++i) {
      // The form's outcome is looked up once; the map's entries stay put.
      if (!form_lists_[i]) form_lists_[i] = &variants_.Find(forms_[i], moved);
      const std::optional<PostingList>& list = *form_lists_[i];
      if (!list) continue;
      // Once merged, a form's list is wholly in the slot, which only grows.
      if (!(held_[i] ? MergeHeld(*list) : Merge(*list))) return false;
      held_[i] = true;
    }
    return true;
  }

  // The walk goes on over the next entry, whose mot is `word`, while it
  // folds like the term: the whole word for an exact word, its first n
  // characters for a beginning. Both sides are folded, so RETRACT* walks
  // over RÉTRACTATION and CON* over CÔNE, which sorts among the CON words.
  bool WalkGoesOn(const QString& word) const {
    if (!beginning_) return FoldAccents(word) == folded_term_;
    // A head equal to the term folds like it: most words of a walk are
    // told apart without folding.
    const QStringView head = QStringView(word).left(term_.size());
    return head == term_ || FoldAccents(head) == folded_term_;
  }

  bool Merge(const PostingList& list) { return slot_.Merge(Filtered(list), scope_.run); }
  bool MergeHeld(const PostingList& list) { return slot_.MergeHeld(Filtered(list), scope_.run); }
  PostingList Filtered(const PostingList& list) const {
    const QString& letters = scope_.chosen_categories;
    return letters.size() < kCategoryCount ? FilterByCategory(list, letters, scope_.run) : list;
  }

  const LookupScope& scope_;
  VariantLists& variants_;
  const QString term_;
  const QString folded_term_;
  const bool beginning_;
  QString first_word_;
  SlotMerger slot_;
  // The plural forms of forms_base_, their outcomes once sought, and
  // whether each one's list has been merged into the slot.
  bool forms_known_ = false;
  QString forms_base_;
  QStringList forms_;
  std::vector<const std::optional<PostingList>*> form_lists_;
  std::vector<bool> held_;
};

}  // namespace

QStringList PluralVariants(const QString& base) {
  QStringList variants;
  if (base.isEmpty() || base.endsWith(u'S') || base.endsWith(u'X')) return variants;
  if (base.endsWith(u"AL")) variants << base.chopped(2) + QStringLiteral("AUX");
  if (base.endsWith(u"AIL")) variants << base.chopped(3) + QStringLiteral("AUX");
  if (base.endsWith(u"OU")) variants << base + u'X';
  variants << base + u'S';
  return variants;
}

std::optional<PostingList> LookUpVariant(Table& dico, const QString& variant) {
  dico.Seek(SeekComparison::kEqual, variant);
  if (dico.NoMatch() || dico.Eof()) return std::nullopt;
  PostingList list = dico.List(u"liste");
  if (list.isEmpty()) return std::nullopt;
  return list;
}

std::optional<std::vector<PostingList>> LookUpWordList(QStringList& list,
                                                       const LookupScope& scope) {
  std::vector<PostingList> entry_lists;
  entry_lists.reserve(list.size());
  VariantLists variants(scope.dico);
  for (qsizetype i = 0; i < list.size(); ++i) {
    QString term = UpperCase(list[i]);
    const bool beginning = term.endsWith(u'*');
    if (beginning) term.chop(1);
    list[i] = term;
    EntryLookup lookup(term, beginning, scope, variants);
    if (!lookup.Run()) return std::nullopt;
    entry_lists.push_back(lookup.TakeSlot());
  }
  return entry_lists;
}

}  // namespace sorvane
