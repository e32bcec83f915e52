#include "explain/phrase_counts.h"

#include <algorithm>

#include "engine/article_key.h"
#include "engine/categories.h"

namespace sorvane {
namespace {

std::int64_t Bytes(const FoldedText& text) {
  return text.wide ? std::int64_t(text.units.size()) * 2 : std::int64_t(text.narrow.size());
}

}  // namespace

LinePhrases::LinePhrases(const QStringList& chaineet, const QStringList& chainenon,
                         ArticleTexts& texts, std::int64_t text_bytes)
    : texts_(texts), text_bytes_(text_bytes), entries_(int(chaineet.size() + chainenon.size())) {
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

void LinePhrases::Verdicts(std::uint32_t ref, bool read, std::vector<Holds>& verdicts) {
  if (ref < read_.size() && read_[ref] != 0) {
    const size_t first = size_t(read_[ref] - 1) * phrases_.size();
    for (size_t p = 0; p < phrases_.size(); ++p) {
      verdicts[p] = found_[first + p] ? Holds::kYes : Holds::kNo;
    }
    return;
  }
  bool unknown = false;
  for (size_t p = 0; p < phrases_.size(); ++p) {
    verdicts[p] = Known(phrases_[p], ref);
    unknown = unknown || verdicts[p] == Holds::kUnknown;
  }
  if (!unknown || !read || bytes_read_ >= text_bytes_) return;
  const FoldedText text = texts_.Text(ref);
  bytes_read_ += Bytes(text);
  if (ref >= read_.size()) read_.resize(std::max<size_t>(size_t(ref) + 1, read_.size() * 2));
  read_[ref] = std::uint32_t(found_.size() / phrases_.size() + 1);
  for (size_t p = 0; p < phrases_.size(); ++p) {
    if (verdicts[p] == Holds::kUnknown) {
      verdicts[p] = phrases_[p].matcher.FoundIn(text) ? Holds::kYes : Holds::kNo;
    }
    found_.push_back(verdicts[p] == Holds::kYes);
  }
}

std::optional<BoundedCount> LinePhrases::Kept(const PostingList& candidates, const GoOn& go_on) {
  int kept = 0;
  int possible = 0;  // kept unless a text that was not read says otherwise
  std::vector<Holds> verdicts(phrases_.size());
  // Whether the verdicts so far rule the key out, or leave it open.
  const auto fails = [&] {
    for (size_t p = 0; p < phrases_.size(); ++p) {
      if (verdicts[p] != Holds::kUnknown && (verdicts[p] == Holds::kYes) != phrases_[p].must) {
        return true;
      }
    }
    return false;
  };
  // The candidates counted by the record they name first, so that their
  // texts are read in the order they are stored: the answers of some
  // categories come category by category, an order in which the same texts
  // cost about twice as much to read.
  std::vector<std::uint32_t> named;  // by ref: how many candidates name it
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
    if (*ref >= named.size()) named.resize(std::max<size_t>(size_t(*ref) + 1, named.size() * 2));
    ++named[*ref];
  }
  for (std::uint32_t ref = 0; ref < named.size(); ++ref) {
    if (named[ref] == 0) continue;
    if (--until_go_on == 0) {
      until_go_on = kKeysPerGoOn;
      if (!go_on()) return std::nullopt;
    }
    // The text is read only when the positions leave the key possible.
    Verdicts(ref, false, verdicts);
    if (fails()) continue;
    Verdicts(ref, true, verdicts);
    if (fails()) continue;
    const bool unknown =
        std::find(verdicts.begin(), verdicts.end(), Holds::kUnknown) != verdicts.end();
    (unknown ? possible : kept) += int(named[ref]);
  }
  return BoundedCount{kept + possible, possible > 0};
}

std::optional<std::vector<std::optional<BoundedCount>>> LinePhrases::InCategories(
    const QString& chosen_categories, const GoOn& go_on) {
  std::vector<BoundedCount> counts(phrases_.size());
  std::vector<Holds> verdicts(phrases_.size());
  bool chosen[kCategoryCount + 1] = {};
  for (int k = 1; k <= kCategoryCount; ++k) {
    chosen[k] = chosen_categories.contains(CategoryLetter(k));
  }
  // Every record of the chosen categories, each once, in the order the
  // texts are stored: the texts read in that order cost about half of what
  // the same texts read category by category do (200,000 articles).
  const PostingList keys =
      phrases_.empty() ? PostingList() : texts_.CategoryKeys(0, WalkOrder::kStored).keys;
  const qsizetype whole = keys.size() - keys.size() % kKeyLength;
  int until_go_on = kKeysPerGoOn;
  for (qsizetype at = 0; at < whole; at += kKeyLength) {
    if (--until_go_on == 0) {
      until_go_on = kKeysPerGoOn;
      if (!go_on()) return std::nullopt;
    }
    if (!chosen[CategoryOfLetter(keys[at])]) continue;
    const std::optional<std::uint32_t> ref = texts_.Find(QStringView(keys).mid(at, kKeyLength));
    if (!ref) continue;
    Verdicts(*ref, true, verdicts);
    for (size_t p = 0; p < phrases_.size(); ++p) {
      if (verdicts[p] == Holds::kNo) continue;
      ++counts[p].count;
      counts[p].at_most = counts[p].at_most || verdicts[p] == Holds::kUnknown;
    }
  }
  std::vector<std::optional<BoundedCount>> by_entry(entries_);
  for (size_t p = 0; p < phrases_.size(); ++p) by_entry[phrases_[p].entry] = counts[p];
  return by_entry;
}

}  // namespace sorvane
