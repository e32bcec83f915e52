#include "database/article_database.h"

#include <QFile>
#include <QFileInfo>

#include "database/access_library.h"
#include "database/sqlite_library.h"
#include "database/store_cache.h"
#include "database/store_library.h"
#include "database/working_store.h"
#include "engine/run_time_error.h"

namespace sorvane {
namespace {

// Feeds rows held in memory; a missing liste arrives as the empty text.
Status FeedRows(const LibraryRows& rows, LibrarySink& sink) {
  if (rows.donnees) {
    for (const ArticleRow& row : *rows.donnees) {
      Status s = sink.AddArticle(row.reference, row.numart, row.contenu);
      if (!s.ok()) return s;
    }
  }
  if (rows.dico) {
    for (const WordRow& row : *rows.dico) {
      Status s = sink.AddWord(row.mot, row.liste.value_or(QString()));
      if (!s.ok()) return s;
    }
  }
  if (rows.parametres) {
    for (const QString& nbarticles : *rows.parametres) {
      Status s = sink.AddParameter(nbarticles);
      if (!s.ok()) return s;
    }
  }
  return Status::Ok();
}

}  // namespace

std::unique_ptr<ArticleLibrary> OpenLibraryFromRows(const LibraryRows& rows) {
  StatusOr<std::shared_ptr<SqliteDb>> db =
      BuildStoreInMemory([&rows](LibrarySink& sink) { return FeedRows(rows, sink); });
  if (!db.ok()) throw RunTimeError(db.status().message());
  return std::make_unique<StoreLibrary>(db.value());
}

StatusOr<std::unique_ptr<ArticleLibrary>> OpenArticleDatabase(const QString& path,
                                                              const OpenOptions& options) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return Status::Error(QStringLiteral("Base introuvable ou illisible : %1").arg(path));
  }
  const QByteArray head = file.read(100);
  file.close();
  std::function<Status(LibrarySink&)> read;
  if (LooksLikeSqlite(head)) {
    read = [&path](LibrarySink& sink) { return ReadSqliteLibrary(path, sink); };
  } else if (LooksLikeAccess(head)) {
    read = [&path](LibrarySink& sink) { return ReadAccessLibrary(path, sink); };
  } else {
    return Status::Error(QStringLiteral("Format de base inconnu : %1").arg(path));
  }
  for (int attempt = 1;; ++attempt) {
    StatusOr<std::shared_ptr<SqliteDb>> db = OpenCachedStore(path, options.cache_folder, read);
    if (!db.ok()) return db.status();
    try {
      return std::unique_ptr<ArticleLibrary>(std::make_unique<StoreLibrary>(db.value()));
    } catch (const RunTimeError& error) {
      // A store that opens but cannot be read is damaged: built again from
      // the source, once.
      if (attempt == 2) return Status::Error(error.message());
      DiscardCachedStore(path, options.cache_folder);
    }
  }
}

}  // namespace sorvane
