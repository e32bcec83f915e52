// WordSuggestions: the dictionary words close to a word that few or no
// articles hold, for the explanation of a criteria line. Words are compared
// as the lookup compares them, upper-cased and folded (FoldAccents), so
// "retracation" meets RÉTRACTATION (one insertion apart) and "xcœurx" meets
// CŒUR; a swap of two neighbours is one edit ("frnaaçis" is two from
// FRANÇAIS).
//
// Only entries that the parser would look up as a word are offered: none of
// one or two letters, none holding '*'. The dictionary is walked once,
// whole or a slice at a time, and every such word is kept with its folded
// form and its article count; suggestions then only read that copy, plus
// the lists of a few candidates when fewer than eleven categories are chosen.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/clock.h"
#include "engine/table.h"

namespace sorvane {

inline constexpr int kSuggestionDistance = 2;

// The compared form of a word or a word beginning: upper-cased, then folded.
QString SuggestionForm(QStringView word);

class WordSuggestions {
 public:
  // Asked every few hundred words of a walk of the copy: false stops the
  // walk (the answer is then empty). The caller may pause there, so long
  // as the dictionary is not read meanwhile.
  using GoOn = std::function<bool()>;

  // `dico` (index primarykey selected) and `clock` must outlive this object;
  // the cursor of dico is moved by Prepare() and Suggest().
  explicit WordSuggestions(Table& dico, const Clock& clock = SteadyClock())
      : dico_(dico), clock_(clock) {}

  // Reads the dictionary for about `slice` at most, as `clock` tells it (the
  // clock is read after each word), from where the last call stopped (other
  // users may move the cursor in between). True once the whole dictionary
  // is read; then it returns at once.
  bool PrepareFor(std::chrono::nanoseconds slice);
  // Reads what is left of the dictionary.
  void Prepare() { PrepareFor(std::chrono::nanoseconds::max()); }
  bool prepared() const { return prepared_; }

  // Up to `count` dictionary words, as stored, whose compared form is at
  // most `distance` edits from that of `word` (never equal to it), each
  // holding at least `at_least` articles of `chosen_categories` (and at
  // least one). The closest come first, then those with the most articles
  // of those categories, then dictionary order. Stored words with the same
  // compared form count once, by the one with the most articles. Prepares
  // first when needed.
  QStringList Suggest(QStringView word, const QString& chosen_categories, int count = 3,
                      int at_least = 1, int distance = kSuggestionDistance, const GoOn& go_on = {});

  // Word beginnings one edit from `beginning` (without its '*'), in
  // compared form, that begin at least one dictionary word and are neither a
  // beginning of `beginning` nor begun by it (those only widen or narrow
  // it): the ones whose words hold the most articles in all categories
  // first, up to `count`. Prepares first when needed.
  QStringList CloseBeginnings(QStringView beginning, int count, const GoOn& go_on = {});

 private:
  struct Entry {
    qsizetype offset;  // of the compared form in folded_
    int length;
    int articles;  // in all categories
    int word;      // index in words_
  };
  // One compared form in its length's bucket: the characters it holds as a
  // mask, so that most forms are passed over without a distance.
  struct Slot {
    uint64_t characters;
    int entry;
  };
  static constexpr int kWordsPerGoOn = 512;

  struct Candidate {
    int entry;
    int distance;
    int articles;  // in the chosen categories once counted
  };

  QStringView Form(const Entry& entry) const {
    return QStringView(folded_).mid(entry.offset, entry.length);
  }
  int ChosenArticles(const Entry& entry, const QString& chosen_categories);
  // Keeps `word`, the dictionary's current entry, when the parser would look
  // it up as a word and its list is not empty.
  void AddWord(const QString& word);

  Table& dico_;
  const Clock& clock_;
  bool prepared_ = false;
  bool started_ = false;
  QString read_up_to_;  // the last word read
  QStringList words_;
  QString folded_;
  std::vector<Entry> entries_;
  std::vector<std::vector<Slot>> by_length_;  // by compared length
};

}  // namespace sorvane
