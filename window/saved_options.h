// What the window keeps in the settings store, section METASEARCH: the
// history under LIGNE0..LIGNE9 (line, U+00FF, category letters) and the
// options NOMBRE and PLURIELS as decimal texts.
#pragma once

#include <QString>

#include "base/settings_store.h"
#include "window/criteria_history.h"

namespace sorvane {

inline const QString kMetasearchSection = QStringLiteral("METASEARCH");
inline const QString kAnswerLimitKey = QStringLiteral("NOMBRE");
inline const QString kPluralsKey = QStringLiteral("PLURIELS");

// "LIGNE0" .. "LIGNE9"
QString HistoryKey(int index);

// SaveHistory: writes LIGNEi for each non-empty line among the first ten
// entries. Keys it does not write keep their value: a shorter history leaves
// the old higher keys, an empty line leaves its key as it was.
void SaveHistory(const CriteriaHistory& history, SettingsStore& settings);

void SaveAnswerLimitIndex(int index, SettingsStore& settings);
void SavePluralsState(int state, SettingsStore& settings);

}  // namespace sorvane
