#include "database/article_database.h"

#include "base/run_time_error.h"
#include "database/access_library.h"
#include "database/library_head.h"
#include "database/sqlite_library.h"
#include "database/store_cache.h"
#include "database/store_library.h"
#include "database/working_store.h"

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
  // The first 100 bytes tell the format.
  StatusOr<QByteArray> head = ReadLibraryHead(path, 100);
  if (!head.ok()) return head.status();
  std::function<Status(LibrarySink&)> read;
  if (LooksLikeSqlite(head.value())) {
    read = [&path](LibrarySink& sink) { return ReadSqliteLibrary(path, sink); };
  } else if (LooksLikeAccess(head.value())) {
    read = [&path](LibrarySink& sink) { return ReadAccessLibrary(path, sink); };
  } else {
    return Status::Error(QStringLiteral("Format de base inconnu : %1").arg(path));
  }
  if (options.on_rows_read) {
    // Counting costs a little before a build only; an Access file is not
    // counted (the observer then shows activity without an end).
    read = [read, &options, &path, sqlite = LooksLikeSqlite(head.value())](LibrarySink& sink) {
      ObservedSink observed(sink, options.on_rows_read, sqlite ? CountSqliteLibraryRows(path) : 0);
      return read(observed);
    };
  }
  // A store that opens but fails its checks is damaged: its damage report
  // has removed it, and it is built again from the source, once; where it
  // could not be removed, the library is built in memory.
  bool told = false;
  StoreCacheOptions cache{
      .cache_folder = options.cache_folder,
      .on_notice =
          [&](const QString& notice) {
            if (!told && options.on_notice) options.on_notice(notice);
            told = true;
          },
      .on_waiting = options.on_waiting,
      .still_build_bound = options.still_build_bound,
  };
  for (int attempt = 1;; ++attempt) {
    cache.in_memory = attempt == 3;
    StatusOr<std::shared_ptr<SqliteDb>> db = OpenCachedStore(path, cache, read);
    if (!db.ok()) return db.status();
    try {
      return std::unique_ptr<ArticleLibrary>(std::make_unique<StoreLibrary>(db.value()));
    } catch (const RunTimeError& error) {
      if (attempt == 3) return Status::Error(error.message());
    }
  }
}

}  // namespace sorvane
