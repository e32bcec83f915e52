/*
 * Stores the criteria history and two options as texts in one section of the settings store, each
 * under its own key.
 */
#include "window/saved_options.h"

#include <algorithm>

namespace sorvane {
namespace {

constexpr int kSavedHistoryEntries = 10;
constexpr QChar kLineEnd(0x00FF);  // between the line and its letters

}  // namespace

QString HistoryKey(int index) { return QStringLiteral("LIGNE") + QString::number(index); }

void SaveHistory(const CriteriaHistory& history, SettingsStore& settings) {
  const auto& entries = history.entries();
  // Twelve entries write LIGNE0 to LIGNE9, three write LIGNE0 to LIGNE2.
  const int count = std::min<int>(kSavedHistoryEntries, static_cast<int>(entries.size()));
  for (int i = 0; i < count; ++i) {
    const HistoryEntry& entry = entries[i];
    // Skipping does not renumber: with an empty second entry, the third still goes to LIGNE2.
    if (entry.line.isEmpty()) continue;
    settings.Write(kMetasearchSection, HistoryKey(i), entry.line + kLineEnd + entry.categories);
  }
}

void SaveAnswerLimitIndex(int index, SettingsStore& settings) {
  settings.Write(kMetasearchSection, kAnswerLimitKey, QString::number(index));
}

void SavePluralsState(int state, SettingsStore& settings) {
  settings.Write(kMetasearchSection, kPluralsKey, QString::number(state));
}

}  // namespace sorvane
