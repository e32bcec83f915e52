// File names between the system and the program, for names that come from
// the command line or the environment.
//
// On Unix a file name is bytes, in whatever encoding the program that made
// it used. Qt takes every name as UTF-8: a name in Latin-1 ("laté.dat" is
// 6C 61 74 E9 2E 64 61 74) decodes with U+FFFD in place of E9 and no longer
// names the file. FileNameFromSystem keeps each byte that is not part of
// valid UTF-8 as the lone surrogate U+DC00 + byte (which valid UTF-8 never
// gives), and SystemFileName turns it back into that byte, so any name
// survives the round trip; a UTF-8 name decodes as Qt decodes it:
//   FileNameFromSystem("lat\xE9.dat") == u"lat\xDCE9.dat"
//   SystemFileName(u"lat\xDCE9.dat") == "lat\xE9.dat"
//   FileNameFromSystem("lat\xC3\xA9.dat") == u"laté.dat"
// Code that opens such a name gives the system SystemFileName(name), not
// QFile::encodeName(name).
//
// On Windows names are UTF-16 already, and the Windows sides of the
// services give them to the system's wide functions as they are
// (QString::toStdWString of the native form): FileNameFromSystem and
// SystemFileName are Qt's own conversions, from and to the ANSI code page in
// which the C run time hands over the command line and the environment
// (system_file_name_windows.cc).
#pragma once

#include <QByteArray>
#include <QString>

namespace sorvane {

QString FileNameFromSystem(const QByteArray& bytes);
QByteArray SystemFileName(const QString& name);

// `name` made absolute against the current folder and cleaned ("a/../b"
// is "b"), as text alone: QFileInfo would pass the name through Qt's own
// encoding and lose its escaped bytes. On Windows as the system completes a
// name, in Qt's form with "/":
//   AbsoluteFileName("C:\\data\\x\\..\\t.dat") == "C:/data/t.dat"
//   AbsoluteFileName("\\t.dat") == "<current drive>:/t.dat"
//   AbsoluteFileName("\\\\server\\share\\t.dat") == "//server/share/t.dat"
QString AbsoluteFileName(const QString& name);

}  // namespace sorvane
