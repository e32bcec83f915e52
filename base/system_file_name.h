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
// QFile::encodeName(name). On Windows names are UTF-16 already: both are
// Qt's own conversions.
#pragma once

#include <QByteArray>
#include <QString>

namespace sorvane {

QString FileNameFromSystem(const QByteArray& bytes);
QByteArray SystemFileName(const QString& name);

// `name` made absolute against the current folder and cleaned ("a/../b"
// is "b"), as text alone: QFileInfo would pass the name through Qt's own
// encoding and lose its escaped bytes.
QString AbsoluteFileName(const QString& name);

}  // namespace sorvane
