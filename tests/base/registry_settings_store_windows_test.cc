// The settings store in the registry, seen as the host sees it: through
// RegQueryValueExW and reg.exe on the key its run time reads. Each test
// works under an application key of its own, removed at the end (by the
// test: the store itself never deletes).
#include <gtest/gtest.h>
#include <windows.h>

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <cstdlib>

#include "base/registry_settings_store.h"
#include "base/settings_store.h"

namespace sorvane {
namespace {

const QString kRoot = QStringLiteral("Software\\VB and VBA Program Settings\\");

const wchar_t* Wide(const QString& text) { return reinterpret_cast<const wchar_t*>(text.utf16()); }

// The value as the host's run time reads it: type and text.
std::pair<DWORD, QString> QueryValue(const QString& key, const QString& name) {
  HKEY handle;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, Wide(key), 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS) {
    return {REG_NONE, "(no key)"};
  }
  wchar_t data[512];
  DWORD size = sizeof(data);
  DWORD type = REG_NONE;
  const LSTATUS status =
      RegQueryValueExW(handle, Wide(name), nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(handle);
  if (status != ERROR_SUCCESS) return {REG_NONE, "(no value)"};
  return {type, QString::fromWCharArray(data, size / sizeof(wchar_t)).remove(QChar(0))};
}

void SetValue(const QString& key, const QString& name, DWORD type, const QByteArray& data) {
  HKEY handle;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Wide(key), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                            &handle, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(handle, Wide(name), 0, type,
                           reinterpret_cast<const BYTE*>(data.constData()), DWORD(data.size())),
            ERROR_SUCCESS);
  RegCloseKey(handle);
}

QByteArray TextData(const QString& text, bool with_zero = true) {
  QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  if (with_zero) bytes.append(2, '\0');
  return bytes;
}

// What reg.exe, the system's own tool, prints for a key.
QString RegQuery(const QString& key) {
  QProcess reg;
  reg.start(QStringLiteral("reg.exe"), {QStringLiteral("query"), "HKCU\\" + key});
  if (!reg.waitForFinished(30000)) return "(reg.exe did not end)";
  return QString::fromLocal8Bit(reg.readAllStandardOutput());
}

class RegistrySettingsStoreTest : public ::testing::Test {
 protected:
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, Wide(kRoot + application_)); }

  const QString application_ =
      QStringLiteral("SORVANE TEST %1").arg(QCoreApplication::applicationPid());
  const QString section_key_ = kRoot + application_ + QStringLiteral("\\METASEARCH");
};

TEST_F(RegistrySettingsStoreTest, WritesWhereTheHostReads) {
  const QString history = QStringLiteral("code, civil \"x\" 100% \\/ é") + QChar(0xFF) + "AC";
  RegistrySettingsStore store(application_);
  EXPECT_EQ(store.SectionKey("METASEARCH"), section_key_);
  store.Write("METASEARCH", "LIGNE0", history);
  store.Write("METASEARCH", "NOMBRE", "2");
  store.Write("METASEARCH", "LIGNE1", "");
  EXPECT_TRUE(store.Flush());

  EXPECT_EQ(QueryValue(section_key_, "LIGNE0"), std::make_pair(DWORD(REG_SZ), history));
  EXPECT_EQ(QueryValue(section_key_, "NOMBRE"), std::make_pair(DWORD(REG_SZ), QString("2")));
  EXPECT_EQ(QueryValue(section_key_, "LIGNE1"), std::make_pair(DWORD(REG_SZ), QString("")));
  const QString listed = RegQuery(section_key_);
  EXPECT_TRUE(listed.contains(QRegularExpression("NOMBRE\\s+REG_SZ\\s+2"))) << listed.toStdString();
}

TEST_F(RegistrySettingsStoreTest, ReadsWhatAnotherWriterLeftAndDefaultsTheRest) {
  SetValue(section_key_, "LIGNE0", REG_SZ, TextData("code civil"));
  SetValue(section_key_, "LIGNE1", REG_SZ, TextData("sans zéro", /*with_zero=*/false));
  SetValue(section_key_, "LIGNE2", REG_DWORD, QByteArray("\x01\x00\x00\x00", 4));
  SetValue(section_key_, "LIGNE3", REG_SZ, TextData(QString(300, u'x')));
  SetValue(section_key_, "VIDE", REG_SZ, TextData(""));

  const RegistrySettingsStore store(application_);
  EXPECT_EQ(store.Read("METASEARCH", "LIGNE0", "d"), "code civil");
  EXPECT_EQ(store.Read("metasearch", "ligne0", "d"), "code civil");  // letter case aside
  EXPECT_EQ(store.Read("METASEARCH", "LIGNE1", "d"), "sans zéro");
  EXPECT_EQ(store.Read("METASEARCH", "LIGNE3", "d"), QString(300, u'x'));
  EXPECT_EQ(store.Read("METASEARCH", "VIDE", "d"), "");
  EXPECT_TRUE(store.Contains("METASEARCH", "VIDE"));
  // Absent, or not text: the default.
  EXPECT_EQ(store.Read("METASEARCH", "LIGNE2", "d"), "d");
  EXPECT_FALSE(store.Contains("METASEARCH", "LIGNE2"));
  EXPECT_EQ(store.Read("METASEARCH", "LIGNE9", "d"), "d");
  EXPECT_FALSE(store.Contains("METASEARCH", "LIGNE9"));
  EXPECT_EQ(store.Read("TOOLS", "NOMBRE", "0"), "0");
  EXPECT_EQ(RegistrySettingsStore(application_ + " absent").Read("BASE", "CHEMIN", "d"), "d");
}

TEST_F(RegistrySettingsStoreTest, NothingIsDeleted) {
  SetValue(section_key_, "AUTRE", REG_DWORD, QByteArray("\x07\x00\x00\x00", 4));
  {
    RegistrySettingsStore store(application_);
    for (const char* key : {"LIGNE0", "LIGNE1", "LIGNE2"}) store.Write("METASEARCH", key, "old");
    ASSERT_TRUE(store.Flush());
  }
  RegistrySettingsStore store(application_);
  store.Write("METASEARCH", "LIGNE0", "new");
  store.Write("TOOLS", "COMMANDE3", "sorvane.exe");
  ASSERT_TRUE(store.Flush());

  EXPECT_EQ(store.Read("METASEARCH", "LIGNE0"), "new");
  EXPECT_EQ(store.Read("METASEARCH", "LIGNE1"), "old");
  EXPECT_EQ(store.Read("METASEARCH", "LIGNE2"), "old");
  EXPECT_EQ(QueryValue(section_key_, "AUTRE").first, DWORD(REG_DWORD));
  EXPECT_EQ(QueryValue(kRoot + application_ + "\\TOOLS", "COMMANDE3"),
            std::make_pair(DWORD(REG_SZ), QString("sorvane.exe")));
}

// A write that cannot be made is reported by the next Flush, once.
TEST_F(RegistrySettingsStoreTest, AFailedWriteFailsTheFlush) {
  RegistrySettingsStore store(application_);
  store.Write("METASEARCH", "NOMBRE", "1");
  // A value name longer than the registry allows (16,383 characters).
  store.Write("METASEARCH", QString(20000, u'n'), "x");
  EXPECT_FALSE(store.Flush());
  EXPECT_EQ(store.Read("METASEARCH", "NOMBRE"), "1");
  EXPECT_TRUE(store.Flush());
}

// A write stays in the registry however the program ends, with no flush:
// the host reads it after the tool has gone. (A name of its own: the death
// test's child is a new run of this program, with another process id.)
TEST(RegistrySettingsStoreDeathTest, AWriteOutlivesTheProgram) {
  const QString application = QStringLiteral("SORVANE TEST OUTLIVES");
  RegDeleteTreeW(HKEY_CURRENT_USER, Wide(kRoot + application));
  EXPECT_EXIT(
      {
        RegistrySettingsStore store(application);
        store.Write("METASEARCH", "LIGNE0", "kept");
        std::_Exit(3);
      },
      testing::ExitedWithCode(3), "");
  EXPECT_EQ(RegistrySettingsStore(application).Read("METASEARCH", "LIGNE0"), "kept");
  RegDeleteTreeW(HKEY_CURRENT_USER, Wide(kRoot + application));
}

// The program's own store is the key of TALVENA that the host writes.
TEST(TalvenaSettingsStore, IsTheHostsKey) {
  const QString base = kRoot + QStringLiteral("TALVENA\\BASE");
  const QString key = QStringLiteral("SORVANE-TEST-%1").arg(QCoreApplication::applicationPid());
  SetValue(base, key, REG_SZ, TextData("C:\\Talvena\\"));
  TalvenaSettingsStore store;
  EXPECT_EQ(store.Read("BASE", key), "C:\\Talvena\\");
  HKEY handle;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, Wide(base), 0, KEY_SET_VALUE, &handle), ERROR_SUCCESS);
  RegDeleteValueW(handle, Wide(key));
  RegCloseKey(handle);
}

}  // namespace
}  // namespace sorvane
