// The article library talvena.dat, opened behind ArticleLibrary.
//
// The source is recognised by its content: an Access 2000 (Jet 4) file, or
// an SQLite file with exactly the tables
//   "données" ("référence" TEXT, "numart" TEXT, "contenu" TEXT)
//   "dico" ("mot" TEXT, "liste" BLOB)
//   "paramètres" ("nbarticles" TEXT)
// The source is opened read-only and never written. The operations run on a
// working store (SQLite) built from the source in the user's cache folder
// and rebuilt when the source or the store's format changes.
#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/status.h"
#include "database/observed_sink.h"
#include "engine/article_library.h"

namespace sorvane {

// The rows of a library, in stored order: what a source holds, what the
// library builder writes, what tests build small libraries from.
struct ArticleRow {
  QString reference;  // référence
  QString numart;
  QString contenu;
};
struct WordRow {
  QString mot;
  std::optional<QString> liste;  // posting-list characters; nullopt is NULL
};
struct LibraryRows {
  std::optional<std::vector<ArticleRow>> donnees = std::vector<ArticleRow>{};
  std::optional<std::vector<WordRow>> dico = std::vector<WordRow>{};
  std::optional<std::vector<QString>> parametres = std::vector<QString>{};  // nbarticles
  // nullopt: the table is missing from the source.
};

struct OpenOptions {
  // Folder of the working stores; empty: the user's cache folder.
  QString cache_folder = QString();
  // Told of every row read while the working store is built (not called
  // when a current store opens at once).
  RowsReadObserver on_rows_read = {};
  // Told, once, of the files and folders of the cache passed over because
  // they are not the user's alone (store_cache.h).
  std::function<void(const QString& notice)> on_notice = {};
  // Called again and again while another start builds the store.
  std::function<void()> on_waiting = {};
  // How long another start's build may go without moving before this one
  // stops waiting for it and builds its own.
  std::chrono::milliseconds still_build_bound = std::chrono::seconds(10);
};

// Opens the library at `path` (either source format). Fails with a one-line
// message when the file is missing, of neither format, or damaged.
StatusOr<std::unique_ptr<ArticleLibrary>> OpenArticleDatabase(const QString& path,
                                                              const OpenOptions& options = {});

// A library held in memory, built from `rows` (for tests and tools).
std::unique_ptr<ArticleLibrary> OpenLibraryFromRows(const LibraryRows& rows);

// Writes `rows` as an SQLite library at `path` (replacing any file there).
Status WriteSqliteLibrary(const QString& path, const LibraryRows& rows);

}  // namespace sorvane
