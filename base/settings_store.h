// SettingsStore: the per-user settings of the application TALVENA, shared
// with the host: section BASE (written by the host), METASEARCH (this tool's
// history, options and installed version) and TOOLS (the host's tool bar).
// Values are texts addressed by section and key; nothing is ever deleted.
#pragma once

#include <QString>
#include <memory>

class QSettings;

namespace sorvane {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The value, or `default_value` when the key is absent.
  virtual QString Read(const QString& section, const QString& key,
                       const QString& default_value = QString()) const = 0;
  virtual bool Contains(const QString& section, const QString& key) const = 0;
  // Creates the section and key as needed.
  virtual void Write(const QString& section, const QString& key, const QString& value) = 0;
  // Makes every write so far durable (before the program ends). False when
  // the store could not be written (a read-only file, a full disk): the
  // writes since the last flush are then lost at the end of the program.
  virtual bool Flush() = 0;
};

// The store as an INI file (QSettings' IniFormat) at `path`.
class IniSettingsStore : public SettingsStore {
 public:
  explicit IniSettingsStore(const QString& path);
  ~IniSettingsStore() override;
  QString Read(const QString& section, const QString& key,
               const QString& default_value = QString()) const override;
  bool Contains(const QString& section, const QString& key) const override;
  void Write(const QString& section, const QString& key, const QString& value) override;
  bool Flush() override;

 private:
  std::unique_ptr<QSettings> settings_;
};

// Where the host and this tool keep the store of TALVENA on Linux: the file
// TALVENA.ini directly in the user's configuration folder ($XDG_CONFIG_HOME,
// by default ~/.config). On Windows the store is the registry's.
QString TalvenaSettingsPath();

// The store of TALVENA that the host reads and writes, as the platform
// keeps it: on Linux IniSettingsStore(TalvenaSettingsPath()), on Windows the
// registry key of the host's run time (registry_settings_store.h). Built in
// talvena_settings_store.cc and talvena_settings_store_windows.cc.
std::unique_ptr<SettingsStore> OpenTalvenaSettings();

// OpenTalvenaSettings() as an object of its own, each call forwarded: what
// the program's start-up and the host stand-in open.
class TalvenaSettingsStore final : public SettingsStore {
 public:
  TalvenaSettingsStore() : store_(OpenTalvenaSettings()) {}
  QString Read(const QString& section, const QString& key,
               const QString& default_value = QString()) const override {
    return store_->Read(section, key, default_value);
  }
  bool Contains(const QString& section, const QString& key) const override {
    return store_->Contains(section, key);
  }
  void Write(const QString& section, const QString& key, const QString& value) override {
    store_->Write(section, key, value);
  }
  bool Flush() override { return store_->Flush(); }

 private:
  std::unique_ptr<SettingsStore> store_;
};

}  // namespace sorvane
