// The host's configuration file master.ini, read only: sections in square
// brackets and lines key=value, read the way the Windows profile functions
// read them. For the installation's free-slot search.
#pragma once

#include <QString>
#include <utility>

namespace sorvane {

class HostIni {
 public:
  virtual ~HostIni() = default;
  // The value of `key` in `section`, or `default_value` when it is empty or
  // absent (also when the file or the section is missing).
  virtual QString Read(const QString& section, const QString& key,
                       const QString& default_value = QString()) const = 0;
};

// master.ini at `path`, read afresh at each call (the host may change it).
// Section and key names match without regard to letter case; the value is
// the text after the first '=', blanks trimmed, one pair of surrounding
// double or single quotes removed, cut to 999 characters. Only the first
// section of the name is read, and in it the first match wins; a "[" line
// without "]" names no section. Lines end in CR LF, LF or CR alone. Bytes
// are Windows-1252. Not QSettings: it would rewrite backslashes, commas and
// percent signs.
//   "[tools]\n Commande1 = \"sorvane.exe\" \n"  -> Read("TOOLS", "COMMANDE1") == "sorvane.exe"
class HostIniFile : public HostIni {
 public:
  explicit HostIniFile(QString path) : path_(std::move(path)) {}
  QString Read(const QString& section, const QString& key,
               const QString& default_value = QString()) const override;

 private:
  QString path_;
};

// master.ini at `path` read by the platform: on Windows the profile
// function itself, GetPrivateProfileStringA with an empty default and a
// buffer of 1000 characters, as many characters kept as it reports (so at
// most 999), decoded from the ANSI code page; elsewhere HostIniFile, which
// reads as that function does (checked against it under wine). What
// start-up reads the host's tool bar from.
class SystemHostIni : public HostIni {
 public:
  explicit SystemHostIni(QString path) : path_(std::move(path)) {}
  QString Read(const QString& section, const QString& key,
               const QString& default_value = QString()) const override;

 private:
  QString path_;
};

}  // namespace sorvane
