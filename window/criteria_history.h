// CriteriaHistory: the lines searched, most recent first, each with the
// category letters it was searched with. Combo1 shows the lines; this list
// is the one the rules run on. It only grows while the program runs.
#pragma once

#include <QString>
#include <vector>

namespace sorvane {

struct HistoryEntry {
  QString line;        // as typed, untrimmed
  QString categories;  // ChosenCategories of that search, possibly empty
  bool operator==(const HistoryEntry&) const = default;
};

class CriteriaHistory {
 public:
  // RecordHistoryLine: puts {line, categories} at the top unless entry 0 is
  // exactly that pair (case and spaces count). Only entry 0 is compared, so
  // A, B, A gives A, B, A. Returns whether an entry was inserted.
  bool Record(const QString& line, const QString& categories);

  // Start-up's restoring, in saved order.
  void Clear() { entries_.clear(); }
  void Append(const QString& line, const QString& categories);

  const std::vector<HistoryEntry>& entries() const { return entries_; }

 private:
  std::vector<HistoryEntry> entries_;
};

}  // namespace sorvane
