/*
 * Gives libmdb the bytes that SystemFileName makes of the path.
 */
#include "database/libmdb_file_name.h"

#include "base/system_file_name.h"

namespace sorvane {

QByteArray LibmdbFileName(const QString& path) { return SystemFileName(path); }

}  // namespace sorvane
