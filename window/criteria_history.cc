/*
 * Keeps the newest line in front: Record inserts there, while Append adds at the back, so restored
 * entries must come most recent first.
 */
#include "window/criteria_history.h"

namespace sorvane {

bool CriteriaHistory::Record(const QString& line, const QString& categories) {
  HistoryEntry entry{line, categories};
  if (!entries_.empty() && entries_.front() == entry) return false;
  entries_.insert(entries_.begin(), std::move(entry));
  return true;
}

void CriteriaHistory::Append(const QString& line, const QString& categories) {
  entries_.push_back(HistoryEntry{line, categories});
}

}  // namespace sorvane
