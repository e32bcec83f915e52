#include "base/settings_store.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace sorvane {
namespace {

// QSettings takes the slash as its group separator, so the section becomes the group that holds
// the key.
QString KeyPath(const QString& section, const QString& key) { return section + '/' + key; }

}  // namespace

IniSettingsStore::IniSettingsStore(const QString& path)
    : settings_(std::make_unique<QSettings>(path, QSettings::IniFormat)) {}

// Defined here, where QSettings is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
IniSettingsStore::~IniSettingsStore() = default;

QString IniSettingsStore::Read(const QString& section, const QString& key,
                               const QString& default_value) const {
  const QVariant value = settings_->value(KeyPath(section, key));
  // Only an absent key gives the default; a key stored with an empty text gives that empty text.
  if (!value.isValid()) return default_value;
  // A value holding commas that another writer left unquoted reads as a list.
  if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(", ");
  return value.toString();
}

bool IniSettingsStore::Contains(const QString& section, const QString& key) const {
  return settings_->contains(KeyPath(section, key));
}

void IniSettingsStore::Write(const QString& section, const QString& key, const QString& value) {
  settings_->setValue(KeyPath(section, key), value);
}

bool IniSettingsStore::Flush() {
  settings_->sync();
  return settings_->status() == QSettings::NoError;
}

QString TalvenaSettingsPath() {
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
  return QDir(config).filePath(QStringLiteral("TALVENA.ini"));
}

}  // namespace sorvane
