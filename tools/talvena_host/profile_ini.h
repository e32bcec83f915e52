// ProfileIni: the host's master.ini, read as the Windows profile functions
// read an INI file. Section and key names match without regard to case; a
// value is what follows the first '=' of its line, blanks trimmed and one
// pair of surrounding double quotes removed. The file is Windows-1252 text
// with CR LF or LF line ends. Only read, never written.
//   "[tools]\r\n Commande1 = \"calcul.exe\" \r\n"
//       Read("TOOLS", "COMMANDE1") == "calcul.exe"
#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>

namespace sorvane {

class ProfileIni {
 public:
  // An empty file: every value reads as its default.
  ProfileIni() = default;
  // A missing or unreadable file is an empty one.
  static ProfileIni Load(const QString& path);
  static ProfileIni FromBytes(QByteArrayView bytes);

  // The value, or `default_value` when the section or key is absent or the
  // value is empty. The first occurrence of a key in its section counts.
  QString Read(const QString& section, const QString& key,
               const QString& default_value = QString()) const;

 private:
  QHash<QString, QString> values_;  // "SECTION\nKEY" (upper case) -> value
};

}  // namespace sorvane
