/*
 * Makes a new RegistrySettingsStore for "TALVENA" at each call; the caller owns it.
 */
#include "base/registry_settings_store.h"
#include "base/settings_store.h"

namespace sorvane {

std::unique_ptr<SettingsStore> OpenTalvenaSettings() {
  return std::make_unique<RegistrySettingsStore>(QStringLiteral("TALVENA"));
}

}  // namespace sorvane
