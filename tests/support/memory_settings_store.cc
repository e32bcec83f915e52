/*
 * Keeps the values in one flat map under section, slash and key, a form that reads, lookups and
 * writes must all build alike.
 */
#include "tests/support/memory_settings_store.h"

namespace sorvane {

QString MemorySettingsStore::Read(const QString& section, const QString& key,
                                  const QString& default_value) const {
  return values_.value(section + '/' + key, default_value);
}

bool MemorySettingsStore::Contains(const QString& section, const QString& key) const {
  return values_.contains(section + '/' + key);
}

void MemorySettingsStore::Write(const QString& section, const QString& key, const QString& value) {
  Set(section, key, value);
  // A write is logged even when it stores the value already there.
  writes_ << section + '/' + key + '=' + value;
}

}  // namespace sorvane
