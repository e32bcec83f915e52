// Helpers shared by the database tests: the rows of a fixture's JSON, and
// the stores a contract test runs against.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "database/article_database.h"

// QString in test failures as UTF-8.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

namespace sorvane::testing {

// The rows a fixture's JSON was written from (liste_hex bytes become their
// Windows-1252 characters; an absent field is NULL; omitted tables nullopt).
LibraryRows RowsFromFixtureJson(const QString& path);

// An Access fixture by name ("tiny.mdb").
QString AccessFixture(const QString& name);

// One way of turning rows into an open library. `access_fixture` names the
// Access file that holds the same rows, for stores that cannot be written.
struct StoreKind {
  std::string name;
  std::function<std::unique_ptr<ArticleLibrary>(
      const LibraryRows& rows, const QString& access_fixture, const QString& scratch)>
      open;
  bool writable;  // false: can only open the named fixture
};

inline void PrintTo(const StoreKind& kind, std::ostream* os) { *os << kind.name; }

// Every store: from rows in memory, an SQLite library, each Access fixture.
std::vector<StoreKind> AllStoreKinds();

}  // namespace sorvane::testing
