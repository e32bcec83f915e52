#include "base/host_ini.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include "base/win1252.h"

namespace sorvane {
namespace {

// The longest value the profile functions hand back through a buffer of
// 1000 characters (the last one holds the terminating zero).
constexpr qsizetype kMaxValueLength = 999;

QString Unquoted(const QString& value) {
  if (value.size() >= 2 && value.front() == value.back() &&
      (value.front() == u'"' || value.front() == u'\'')) {
    return value.mid(1, value.size() - 2);
  }
  return value;
}

}  // namespace

QString HostIniFile::Read(const QString& section, const QString& key,
                          const QString& default_value) const {
  QFile file(path_);
  if (!file.open(QIODevice::ReadOnly)) return default_value;
  const QString text = DecodeWin1252(file.readAll());

  // Only the first section of the name is read: a later one of the same
  // name is passed over, as the profile function passes it over.
  enum { kBefore, kIn, kAfter } place = kBefore;
  static const QRegularExpression kLineEnd(QStringLiteral("\r\n|\n|\r"));
  for (QString line : text.split(kLineEnd)) {
    line = line.trimmed();
    const qsizetype close = line.startsWith(u'[') ? line.indexOf(u']') : -1;
    if (close > 0) {
      const bool named =
          line.mid(1, close - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
      if (place == kIn) place = kAfter;
      if (named && place == kBefore) place = kIn;
      continue;
    }
    if (place != kIn) continue;
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) continue;
    if (line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) != 0) continue;
    const QString value = Unquoted(line.mid(equals + 1).trimmed()).left(kMaxValueLength);
    return value.isEmpty() ? default_value : value;
  }
  return default_value;
}

}  // namespace sorvane
