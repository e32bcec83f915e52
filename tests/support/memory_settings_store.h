// MemorySettingsStore: the settings store held in memory, for tests and
// benchmarks that do not mean to read or write an INI file. It logs its
// writes, so that a test sees what was written and in which order.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include "base/settings_store.h"

namespace sorvane {

class MemorySettingsStore : public SettingsStore {
 public:
  QString Read(const QString& section, const QString& key,
               const QString& default_value = QString()) const override;
  bool Contains(const QString& section, const QString& key) const override;
  void Write(const QString& section, const QString& key, const QString& value) override;
  bool Flush() override { return !fail_flush; }

  // Flush() reports a store that cannot be written.
  bool fail_flush = false;

  // Sets a value without logging it.
  void Set(const QString& section, const QString& key, const QString& value) {
    values_[section + '/' + key] = value;
  }
  // "SECTION/KEY=value" for each Write, in call order.
  const QStringList& writes() const { return writes_; }

 private:
  QMap<QString, QString> values_;
  QStringList writes_;
};

}  // namespace sorvane
