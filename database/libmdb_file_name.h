// The name by which libmdb is given an Access library: libmdb opens files
// through the C library (stat, fopen), by a narrow name. On Linux that is
// the name's own bytes (system_file_name.h). On Windows the C library reads
// a narrow name in the ANSI code page: a name that code page cannot write
// (a user folder in another script) is given by its short 8.3 form, which
// is ASCII wherever the volume keeps short names.
#pragma once

#include <QByteArray>
#include <QString>

namespace sorvane {

QByteArray LibmdbFileName(const QString& path);

}  // namespace sorvane
