#include <windows.h>

#include <optional>
#include <utility>

#include "base/registry_settings_store.h"

namespace sorvane {
namespace {

// The key under which the host's run time keeps every application's
// settings (its SaveSetting and GetSetting): the host writes BASE there and
// reads its tool bar from TOOLS there, so this tool must use the same key
// for the two to share one store.
constexpr wchar_t kProgramSettingsKey[] = L"Software\\VB and VBA Program Settings";

const wchar_t* Wide(const QString& text) { return reinterpret_cast<const wchar_t*>(text.utf16()); }

// The text of value `name` of `key`; nothing when it is absent or not text.
std::optional<QString> TextValue(HKEY key, const QString& name) {
  DWORD type = 0;
  DWORD size = 0;
  for (int attempt = 0; attempt < 4; ++attempt) {
    QByteArray data(qsizetype(size), Qt::Uninitialized);
    LSTATUS status =
        RegQueryValueExW(key, Wide(name), nullptr, &type,
                         size == 0 ? nullptr : reinterpret_cast<BYTE*>(data.data()), &size);
    if (status == ERROR_MORE_DATA || (status == ERROR_SUCCESS && data.size() < qsizetype(size))) {
      continue;  // the value grew meanwhile, or this was the size query
    }
    if (status != ERROR_SUCCESS) return std::nullopt;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
    QString text(reinterpret_cast<const QChar*>(data.constData()), qsizetype(size) / 2);
    // The stored zero, when the writer stored one (not all do).
    while (text.endsWith(QChar(0))) text.chop(1);
    return text;
  }
  return std::nullopt;
}

}  // namespace

RegistrySettingsStore::RegistrySettingsStore(QString application)
    : application_(std::move(application)) {}

QString RegistrySettingsStore::SectionKey(const QString& section) const {
  return QString::fromWCharArray(kProgramSettingsKey) + u'\\' + application_ + u'\\' + section;
}

QString RegistrySettingsStore::Read(const QString& section, const QString& key,
                                    const QString& default_value) const {
  HKEY handle;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, Wide(SectionKey(section)), 0, KEY_QUERY_VALUE, &handle) !=
      ERROR_SUCCESS) {
    return default_value;
  }
  const std::optional<QString> value = TextValue(handle, key);
  RegCloseKey(handle);
  return value.value_or(default_value);
}

bool RegistrySettingsStore::Contains(const QString& section, const QString& key) const {
  HKEY handle;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, Wide(SectionKey(section)), 0, KEY_QUERY_VALUE, &handle) !=
      ERROR_SUCCESS) {
    return false;
  }
  const bool found = TextValue(handle, key).has_value();
  RegCloseKey(handle);
  return found;
}

void RegistrySettingsStore::Write(const QString& section, const QString& key,
                                  const QString& value) {
  HKEY handle;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, Wide(SectionKey(section)), 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &handle,
                      nullptr) != ERROR_SUCCESS) {
    write_failed_ = true;
    return;
  }
  // The size counts the terminating zero, as the registry expects of REG_SZ.
  const DWORD size = DWORD((value.size() + 1) * sizeof(wchar_t));
  if (RegSetValueExW(handle, Wide(key), 0, REG_SZ, reinterpret_cast<const BYTE*>(Wide(value)),
                     size) != ERROR_SUCCESS) {
    write_failed_ = true;
  }
  RegCloseKey(handle);
}

// A value set is kept by the system whatever becomes of the program, which
// writes it to disk on its own: no RegFlushKey, which would hold every
// program's registry writes while the whole of the user's hive is written.
bool RegistrySettingsStore::Flush() { return !std::exchange(write_failed_, false); }

}  // namespace sorvane
