/*
 * Wraps the SORVANE_VERSION macro, which must expand to a string literal.
 */
#include "base/version.h"

namespace sorvane {

QString ProgramVersion() { return QStringLiteral(SORVANE_VERSION); }

}  // namespace sorvane
