/*
 * Turns INI text into one flat hash in a single pass, and answers lookups from it. Parsing and
 * Read build their hash key through the same EntryName, so case and outer blanks cannot make them
 * disagree.
 */
#include "tools/talvena_host/profile_ini.h"

#include <QFile>
#include <QStringList>

#include "engine/win1252.h"

namespace sorvane {
namespace {

QString EntryName(const QString& section, const QString& key) {
  return section.trimmed().toUpper() + u'\n' + key.trimmed().toUpper();
}

}  // namespace

ProfileIni ProfileIni::Load(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return ProfileIni();
  return FromBytes(file.readAll());
}

ProfileIni ProfileIni::FromBytes(QByteArrayView bytes) {
  ProfileIni ini;
  QString section;
  bool in_section = false;
  const QStringList lines = DecodeWin1252(bytes).split(u'\n');
  for (QString line : lines) {
    line = line.trimmed();  // also drops the CR of a CR LF line end
    if (line.isEmpty() || line.startsWith(u';')) continue;
    if (line.startsWith(u'[')) {
      const qsizetype close = line.indexOf(u']');
      // Without a closing bracket the rest of the line is the name: "[tools" opens section tools.
      section = line.mid(1, close < 0 ? -1 : close - 1);
      in_section = true;
      continue;
    }
    const qsizetype equals = line.indexOf(u'=');
    if (!in_section || equals <= 0) continue;
    QString value = line.mid(equals + 1).trimmed();
    // The size test keeps a lone quote from counting as a pair. Blanks inside the quotes survive,
    // since trimming came first.
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) {
      value = value.mid(1, value.size() - 2);
    }
    const QString name = EntryName(section, line.left(equals));
    // An empty first occurrence still blocks later duplicates, so Read then gives the default.
    if (!ini.values_.contains(name)) ini.values_.insert(name, value);
  }
  return ini;
}

QString ProfileIni::Read(const QString& section, const QString& key,
                         const QString& default_value) const {
  const QString value = values_.value(EntryName(section, key));
  return value.isEmpty() ? default_value : value;
}

}  // namespace sorvane
