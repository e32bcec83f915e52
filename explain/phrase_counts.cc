/*
 * Counts the articles that hold each phrase of a line, and the candidate answers that pass all its
 * phrases. AskPositions may run first to fetch candidate articles from word positions; Kept and
 * InCategories then settle each phrase from those where they can, and read the article text only
 * where they cannot and may_read allows it. What stays undecided is counted as possible and marks
 * the total as an upper bound. A false go_on ends a count without a result.
 */
#include "explain/phrase_counts.h"

#include "engine/article_key.h"
#include "engine/categories.h"

namespace sorvane {

// Empty phrases are not kept but still use up an entry number, so results line up with the two
// lists. With must phrases {"a b", ""} and excluded {"c d"}, the kept entries are 0 and 2 of 3.
LinePhrases::LinePhrases(const QStringList& chaineet, const QStringList& chainenon,
                         ArticleTexts& texts)
    : texts_(texts), entries_(int(chaineet.size() + chainenon.size())) {
  // The phrase check's order: the must phrases first, then the others.
  int entry = 0;
  for (const QStringList* list : {&chaineet, &chainenon}) {
    for (const QString& phrase : *list) {
      if (!phrase.isEmpty()) phrases_.emplace_back(phrase, list == &chaineet, entry);
      ++entry;
    }
  }
}

// Stopping midway does no harm to later counts: a phrase without candidates is simply unknown to
// Known and needs its text read.
bool LinePhrases::AskPositions(double texts_ahead, const GoOn& go_on) {
  for (Phrase& phrase : phrases_) {
    if (!go_on()) return false;
    if (!phrase.matcher.found_nowhere()) {
      phrase.candidates = texts_.Candidates(phrase.matcher.folded(), texts_ahead);
    }
  }
  return true;
}

// Absence from the candidates proves that the article lacks the phrase; presence proves that it
// holds it only when the candidates are exact.
LinePhrases::Holds LinePhrases::Known(const Phrase& phrase, std::uint32_t ref) {
  if (phrase.matcher.found_nowhere()) return Holds::kNo;
  if (phrase.candidates) {
    if (!phrase.candidates->refs.Contains(ref)) return Holds::kNo;
    if (phrase.candidates->exact) return Holds::kYes;
  }
  return Holds::kUnknown;
}

std::optional<BoundedCount> LinePhrases::Kept(const PostingList& candidates,
                                              const MayRead& may_read, const GoOn& go_on) {
  int kept = 0;
  int possible = 0;  // kept unless a text that was not read says otherwise
  // A tail shorter than one key is left out, so that mid() below always yields a whole key.
  const qsizetype whole = candidates.size() - candidates.size() % kKeyLength;
  int until_go_on = kKeysPerGoOn;
  for (qsizetype at = 0; at < whole; at += kKeyLength) {
    if (--until_go_on == 0) {
      until_go_on = kKeysPerGoOn;
      if (!go_on()) return std::nullopt;
    }
    const std::optional<std::uint32_t> ref =
        texts_.Find(QStringView(candidates).mid(at, kKeyLength));
    if (!ref) continue;  // no record: the check drops the key
    std::optional<FoldedText> text;
    bool unknown = false;
    bool fails = false;
    for (const Phrase& phrase : phrases_) {
      Holds holds = Known(phrase, *ref);
      // Permission is asked for the first reading only: once the article's text is loaded, its
      // other phrases are checked on it.
      if (holds == Holds::kUnknown && (text || may_read())) {
        if (!text) text = texts_.Text(*ref);
        holds = phrase.matcher.FoundIn(*text) ? Holds::kYes : Holds::kNo;
      }
      if (holds == Holds::kUnknown) {
        // No break here: a later phrase may still fail for certain, which drops the article
        // whatever the unknown one would say.
        unknown = true;
      } else if ((holds == Holds::kYes) != phrase.must) {
        fails = true;
        break;
      }
    }
    if (fails) continue;
    ++(unknown ? possible : kept);
  }
  // With 5 kept and 2 possible, the result is at most 7.
  return BoundedCount{kept + possible, possible > 0};
}

// Unlike Kept, this settles all phrases without stopping at a failure, as each has its own count.
// It overwrites each verdict, so the caller can reuse one vector, which must have one element per
// phrase.
void LinePhrases::Verdicts(std::uint32_t ref, const MayRead& may_read,
                           std::vector<Holds>& verdicts) {
  std::optional<FoldedText> text;
  for (size_t p = 0; p < phrases_.size(); ++p) {
    Holds holds = Known(phrases_[p], ref);
    if (holds == Holds::kUnknown && (text || may_read())) {
      if (!text) text = texts_.Text(ref);
      holds = phrases_[p].matcher.FoundIn(*text) ? Holds::kYes : Holds::kNo;
    }
    verdicts[p] = holds;
  }
}

// Excluded phrases are counted by the articles that hold them, as must phrases are. An unset outer
// result means go_on stopped the walk; an unset inner one marks an empty phrase.
std::optional<std::vector<std::optional<BoundedCount>>> LinePhrases::InCategories(
    const QString& chosen_categories, const MayRead& may_read, const GoOn& go_on) {
  std::vector<BoundedCount> counts(phrases_.size());
  std::vector<Holds> verdicts(phrases_.size());
  int until_go_on = kKeysPerGoOn;
  // Without phrases no category is walked.
  for (int k = 1; k <= kCategoryCount && !phrases_.empty(); ++k) {
    if (!chosen_categories.contains(CategoryLetter(k))) continue;
    const PostingList keys = texts_.CategoryKeys(k, WalkOrder::kPrimaryKey).keys;
    const qsizetype whole = keys.size() - keys.size() % kKeyLength;
    for (qsizetype at = 0; at < whole; at += kKeyLength) {
      if (--until_go_on == 0) {
        until_go_on = kKeysPerGoOn;
        if (!go_on()) return std::nullopt;
      }
      const std::optional<std::uint32_t> ref = texts_.Find(QStringView(keys).mid(at, kKeyLength));
      if (!ref) continue;
      Verdicts(*ref, may_read, verdicts);
      for (size_t p = 0; p < phrases_.size(); ++p) {
        if (verdicts[p] == Holds::kNo) continue;
        ++counts[p].count;
        // One undecided article is enough to make the phrase's count an upper bound for good.
        counts[p].at_most = counts[p].at_most || verdicts[p] == Holds::kUnknown;
      }
    }
  }
  std::vector<std::optional<BoundedCount>> by_entry(entries_);
  for (size_t p = 0; p < phrases_.size(); ++p) by_entry[phrases_[p].entry] = counts[p];
  return by_entry;
}

}  // namespace sorvane
