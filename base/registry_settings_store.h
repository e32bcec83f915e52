// RegistrySettingsStore (Windows only): the settings of an application in
// the per-user registry key where the host's run time keeps them, one
// subkey a section and one REG_SZ value a key:
//   HKEY_CURRENT_USER\Software\VB and VBA Program Settings\TALVENA\METASEARCH
//       LIGNE0 = "code civilÿAC"
// Through the registry functions themselves, not QSettings, which would
// escape "\" and "/" in names and write values of its own types. Names are
// matched without regard to letter case, as the registry matches them.
// Texts are kept whole (UTF-16); the host's run time reads them through the
// ANSI code page, so a character outside Windows-1252 reaches it as "?".
// Nothing is ever deleted: a write creates the section's key when missing
// and sets one value. A value that is not text reads as absent.
#pragma once

#include <QString>

#include "base/settings_store.h"

namespace sorvane {

class RegistrySettingsStore : public SettingsStore {
 public:
  // The key of `application`, "TALVENA" for the host's store.
  explicit RegistrySettingsStore(QString application);
  QString Read(const QString& section, const QString& key,
               const QString& default_value = QString()) const override;
  bool Contains(const QString& section, const QString& key) const override;
  // Each write reaches the registry at once, where the host sees it, and
  // stays there when the program ends, however it ends.
  void Write(const QString& section, const QString& key, const QString& value) override;
  // False when a write since the last flush failed (that value was not set).
  bool Flush() override;

  // The section's key below HKEY_CURRENT_USER:
  //   "Software\\VB and VBA Program Settings\\TALVENA\\BASE"
  QString SectionKey(const QString& section) const;

 private:
  QString application_;
  bool write_failed_ = false;
};

}  // namespace sorvane
