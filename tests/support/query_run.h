// Runs the built sorvane-query with a cache and a temporary folder of the
// test's own, and gives what it did.
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace sorvane::testing {

struct QueryOutcome {
  int status;
  QByteArray out;
  QByteArray err;
};

// `folder` receives the working stores (cache/) and is the TMPDIR; the
// variables of `changes` are set after these.
QueryOutcome RunSorvaneQuery(const QStringList& arguments, const QString& folder,
                             const QProcessEnvironment& changes = QProcessEnvironment());

}  // namespace sorvane::testing
