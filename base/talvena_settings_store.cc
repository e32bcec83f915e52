/*
 * Gives the caller its own IniSettingsStore, built on TalvenaSettingsPath() at each call.
 */
#include "base/settings_store.h"

namespace sorvane {

std::unique_ptr<SettingsStore> OpenTalvenaSettings() {
  return std::make_unique<IniSettingsStore>(TalvenaSettingsPath());
}

}  // namespace sorvane
