#include "explain/word_suggestions.h"

#include <QHash>
#include <algorithm>

#include "engine/dictionary_lookup.h"
#include "engine/run_control.h"
#include "engine/search_window_interface.h"
#include "text/edit_distance.h"
#include "text/term_splitter.h"
#include "text/text_normalisation.h"

namespace sorvane {
namespace {

// One bit for each character of `text`: plain capitals and digits each have
// their own, other characters share bits.
uint64_t CharacterMask(QStringView text) {
  uint64_t mask = 0;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    mask |= uint64_t(1) << (u < 128 ? u & 63 : (u * 40503u >> 10) & 63);
  }
  return mask;
}

// At most two bits set: clearing the lowest bit twice leaves nothing.
bool AtMostTwoBits(uint64_t x) {
  x &= x - 1;
  return (x & (x - 1)) == 0;
}

// Each edit adds or takes away one character at most (a swap neither), so
// two texts two edits apart differ by at most two bits each way.
static_assert(kSuggestionDistance == 2);
bool MayBeClose(uint64_t a, uint64_t b) { return AtMostTwoBits(a & ~b) && AtMostTwoBits(b & ~a); }

}  // namespace

QString SuggestionForm(QStringView word) { return FoldAccents(UpperCase(word)); }

bool WordSuggestions::PrepareFor(std::chrono::nanoseconds slice) {
  if (prepared_) return true;
  const std::chrono::nanoseconds start = clock_.Now();
  if (!started_) {
    started_ = true;
    dico_.MoveFirst();
  } else {
    dico_.Seek(SeekComparison::kGreaterOrEqual, read_up_to_);
    if (!dico_.NoMatch() && !dico_.Eof() && dico_.Text(u"mot") == read_up_to_) dico_.MoveNext();
  }
  for (; !dico_.Eof(); dico_.MoveNext()) {
    read_up_to_ = dico_.Text(u"mot");
    AddWord(read_up_to_);
    if (clock_.Now() - start >= slice) return false;
  }
  prepared_ = true;
  return true;
}

void WordSuggestions::AddWord(const QString& word) {
  // A '*' would turn the word into a word beginning.
  if (word.contains(u'*') || !EligibleWord(word)) return;
  const int articles = KeyCount(dico_.List(u"liste"));
  if (articles == 0) return;
  const QString folded = SuggestionForm(word);
  entries_.push_back({folded_.size(), int(folded.size()), articles, int(words_.size())});
  words_ << word;
  folded_ += folded;
  if (by_length_.size() <= size_t(folded.size())) by_length_.resize(folded.size() + 1);
  by_length_[folded.size()].push_back({CharacterMask(folded), int(entries_.size() - 1)});
}

int WordSuggestions::ChosenArticles(const Entry& entry, const QString& chosen_categories) {
  if (chosen_categories.size() >= kCategoryCount) return entry.articles;
  const std::optional<PostingList> list = LookUpVariant(dico_, words_[entry.word]);
  if (!list) return 0;
  RunControl unstopped;
  unstopped.set_running(true);
  return KeyCount(FilterByCategory(*list, chosen_categories, unstopped));
}

QStringList WordSuggestions::Suggest(QStringView word, const QString& chosen_categories, int count,
                                     int at_least, int distance, const GoOn& go_on) {
  Prepare();
  distance = std::clamp(distance, 0, kSuggestionDistance);
  at_least = std::max(at_least, 1);
  const QString folded = SuggestionForm(word);
  const EditDistance measure(folded);
  const uint64_t characters = CharacterMask(folded);
  std::vector<Candidate> close;
  const qsizetype shortest = std::max<qsizetype>(1, folded.size() - distance);
  const qsizetype longest = folded.size() + distance;
  int until_go_on = kWordsPerGoOn;
  for (qsizetype length = shortest; length <= longest; ++length) {
    if (size_t(length) >= by_length_.size()) break;
    for (const Slot& slot : by_length_[length]) {
      if (--until_go_on == 0) {
        until_go_on = kWordsPerGoOn;
        if (go_on && !go_on()) return {};
      }
      if (!MayBeClose(slot.characters, characters)) continue;
      const Entry& entry = entries_[slot.entry];
      if (entry.articles < at_least) continue;
      const int d = measure.Within(Form(entry), distance);
      if (d >= 1 && d <= distance) close.push_back({slot.entry, d, entry.articles});
    }
  }
  // Closest first, then most articles in all categories: the count in the
  // chosen ones is never higher, so within a distance the walk below can
  // stop once the next candidate cannot beat what that distance has kept.
  const auto before = [](const Candidate& a, const Candidate& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    if (a.articles != b.articles) return a.articles > b.articles;
    return a.entry < b.entry;
  };
  std::sort(close.begin(), close.end(), before);

  std::vector<Candidate> kept;
  for (size_t i = 0; i < close.size();) {
    // One distance at a time.
    const int d = close[i].distance;
    const size_t kept_before = kept.size();
    for (; i < close.size() && close[i].distance == d; ++i) {
      Candidate candidate = close[i];
      if (int(kept.size()) >= count) {
        const int weakest =
            std::min_element(kept.begin() + kept_before, kept.end(), [](auto& a, auto& b) {
              return a.articles < b.articles;
            })->articles;
        if (candidate.articles <= weakest) {
          while (i < close.size() && close[i].distance == d) ++i;
          break;
        }
      }
      candidate.articles = ChosenArticles(entries_[candidate.entry], chosen_categories);
      if (candidate.articles < at_least) continue;
      auto twin = std::find_if(kept.begin(), kept.end(), [&](const Candidate& k) {
        return Form(entries_[k.entry]) == Form(entries_[candidate.entry]);
      });
      if (twin != kept.end()) {
        if (candidate.articles > twin->articles) *twin = candidate;
        continue;
      }
      kept.push_back(candidate);
    }
    std::sort(kept.begin() + kept_before, kept.end(), before);
    if (int(kept.size()) >= count) break;
  }
  QStringList suggestions;
  for (const Candidate& candidate : kept) {
    if (int(suggestions.size()) >= count) break;
    suggestions << words_[entries_[candidate.entry].word];
  }
  return suggestions;
}

QStringList WordSuggestions::CloseBeginnings(QStringView beginning, int count, const GoOn& go_on) {
  Prepare();
  const QString folded = SuggestionForm(beginning);
  if (folded.size() < 2) return {};
  const EditDistance measure(folded);
  // One edit leaves one of the first two characters in one of the first two
  // places: the other forms are passed over at once.
  const QChar first = folded[0], second = folded[1];
  const auto may_be_close = [&](QStringView form) {
    return form.size() >= 2 &&
           (form[0] == first || form[0] == second || form[1] == first || form[1] == second);
  };
  QHash<QString, qint64> articles;  // by close beginning, over its words
  int until_go_on = kWordsPerGoOn;
  for (const Entry& entry : entries_) {
    if (--until_go_on == 0) {
      until_go_on = kWordsPerGoOn;
      if (go_on && !go_on()) return {};
    }
    const QStringView form = Form(entry);
    if (!may_be_close(form)) continue;
    for (qsizetype length = folded.size() - 1; length <= folded.size() + 1; ++length) {
      if (length < 2 || form.size() < length) continue;
      const QStringView close = form.left(length);
      if (folded.startsWith(close) || close.startsWith(folded)) continue;
      if (measure.Within(close, 1) == 1) articles[close.toString()] += entry.articles;
    }
  }
  std::vector<std::pair<qint64, QString>> ranked;
  for (auto it = articles.cbegin(); it != articles.cend(); ++it) {
    ranked.push_back({-it.value(), it.key()});
  }
  std::sort(ranked.begin(), ranked.end());
  QStringList beginnings;
  for (const auto& [minus_articles, close] : ranked) {
    if (int(beginnings.size()) >= count) break;
    beginnings << close;
  }
  return beginnings;
}

}  // namespace sorvane
