// WordSuggestions: the dictionary words close to a word that no article
// holds, for the explanation of a criteria line. Words are compared by
// their folded forms (FoldAccents), so "retracation" meets RÉTRACTATION
// (RETRACATION and RETRACTATION are one insertion apart).
//
// The dictionary is walked once, whole or a slice at a time, and every word
// is kept with its folded form and its article count; suggestions then only
// read that copy, plus the lists of a few candidates when fewer than eleven
// categories are chosen.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/table.h"

namespace sorvane {

inline constexpr int kSuggestionDistance = 2;

class WordSuggestions {
 public:
  // `dico` (index primarykey selected) must outlive this object; its cursor
  // is moved by Prepare() and Suggest().
  explicit WordSuggestions(Table& dico) : dico_(dico) {}

  // Reads the dictionary for about `slice` at most, from where the last call
  // stopped (other users may move the cursor in between). True once the
  // whole dictionary is read; then it returns at once.
  bool PrepareFor(std::chrono::nanoseconds slice);
  // Reads what is left of the dictionary.
  void Prepare() { PrepareFor(std::chrono::nanoseconds::max()); }
  bool prepared() const { return prepared_; }

  // Up to `count` dictionary words, as stored, whose folded form is one or
  // two edits away from FoldAccents(word) (never equal to it), each holding
  // at least one article of `chosen_categories`. The words with the most
  // articles of those categories come first, then the closer ones, then
  // dictionary order. Stored words with the same folded form count once,
  // by the one with the most articles. Prepares first when needed.
  QStringList Suggest(QStringView word, const QString& chosen_categories, int count = 3);

 private:
  struct Entry {
    qsizetype offset;  // of the folded form in folded_
    int length;
    int articles;  // in all categories
    int word;      // index in words_
  };
  // One folded form in its length's bucket: the characters it holds as a
  // mask, so that most forms are passed over without a distance.
  struct Slot {
    uint64_t characters;
    int entry;
  };
  struct Candidate {
    int entry;
    int distance;
    int articles;  // in the chosen categories
  };

  int ChosenArticles(const Entry& entry, const QString& chosen_categories);
  // Keeps `word`, the dictionary's current entry, when its list is not empty.
  void AddWord(const QString& word);

  Table& dico_;
  bool prepared_ = false;
  bool started_ = false;
  QString read_up_to_;  // the last word read
  QStringList words_;
  QString folded_;
  std::vector<Entry> entries_;
  std::vector<std::vector<Slot>> by_length_;  // by folded length
};

}  // namespace sorvane
