#include "database/store_cache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "base/system_file_name.h"
#include "database/cache_files.h"
#include "database/file_rename.h"
#include "database/library_failure.h"
#include "database/page_check_vfs.h"
#include "database/source_identity.h"
#include "database/working_store.h"

namespace sorvane {
namespace {

// A store connection is only ever used by the thread that opened it: SQLite
// need not lock it around every call (each column read of a walk took its
// mutex).
constexpr int kOneThreadAtATime = SQLITE_OPEN_NOMUTEX;

// How often a start that waits for another's build looks again.
constexpr std::chrono::milliseconds kWaitStep{25};

// What the store of `source` must have been built from; empty when the
// source cannot be examined.
StoreStamp StampOf(const QString& absolute) {
  StoreStamp stamp = SourceIdentity(absolute);
  if (stamp.empty()) return {};
  stamp[QStringLiteral("format")] = QString::number(kWorkingStoreFormat);
  stamp[QStringLiteral("unicode")] = QString::number(int(QChar::currentUnicodeVersion()));
  // The name's bytes, percent-encoded: SQLite's text would not keep the
  // escaped bytes of a name that is not UTF-8.
  stamp[QStringLiteral("source")] =
      QString::fromLatin1(SourceNameBytes(absolute).toPercentEncoding("/"));
  return stamp;
}

// The state of the temporary files of the builds in `folder` and of their
// lock, whose time a build moves on as it reads the source: what shows that
// a build still moves.
std::string BuildMovement(const QString& folder) {
  return FolderMovement(folder, QStringLiteral(".part"), QLatin1String(kBuildLockName));
}

// The lock of the builds of the stores of a folder: the file kBuildLockName
// in it (cache_files.h), held by the process that builds a store there, so
// that starts of several processes build a new library once (and builds of
// two libraries one after the other, which is rare). Where the lock cannot
// be had, builds go on without it.
class BuildLock {
 public:
  explicit BuildLock(const QString& folder)
      : folder_(folder),
        path_(QDir(folder).filePath(QLatin1String(kBuildLockName))),
        file_(path_) {}

  // A file at the lock's path that is not the user's own.
  bool foreign() const { return file_.foreign(); }
  const QString& path() const { return path_; }

  // Takes the lock if no build runs; true when it is held.
  bool TryTake() { return file_.TryTake() == CacheLockFile::Take::kTaken; }
  void Touch() { file_.Touch(); }

  // Waits until no other build runs, then holds the lock (true); false
  // when there is no lock to have, or when the build that holds it has not
  // moved for `options.still_build_bound`.
  bool Wait(const StoreCacheOptions& options) {
    if (!file_.is_open()) return false;
    const CacheLockFile::Take first = file_.TryTake();
    if (first == CacheLockFile::Take::kTaken) return true;
    if (first == CacheLockFile::Take::kFailed) return false;
    std::string movement = BuildMovement(folder_);
    auto moved = std::chrono::steady_clock::now();
    for (;;) {
      if (options.on_waiting) options.on_waiting();
      std::this_thread::sleep_for(kWaitStep);
      if (TryTake()) return true;
      std::string now_movement = BuildMovement(folder_);
      const auto now = std::chrono::steady_clock::now();
      if (now_movement != movement) {
        movement = std::move(now_movement);
        moved = now;
      } else if (now - moved >= options.still_build_bound) {
        return false;
      }
    }
  }

 private:
  QString folder_;
  QString path_;
  CacheLockFile file_;
};

// The names of the temporary files of builds of the store `name` in
// `folder` ("<name>.<pid>-<random>.part").
QStringList BuildsOf(const QDir& folder, const QString& name) {
  return NamesBetween(folder.path(), name + u'.', QStringLiteral(".part"));
}

// Removes the temporary files of `store` left by builds that are gone
// (killed or crashed mid-build); the build of a live process stays, and so
// does a file that is not the user's. When no build holds the store's lock
// (or this process holds it: `lock_held`), every one of them is a leftover;
// otherwise those of processes that no longer exist are.
void RemoveAbandonedBuilds(const QString& store, bool lock_held) {
  const QFileInfo info(store);
  QDir folder = info.dir();
  const QStringList parts = BuildsOf(folder, info.fileName());
  if (parts.isEmpty()) return;
  BuildLock lock(folder.path());
  const bool no_build = lock_held || lock.TryTake();
  for (const QString& name : parts) {
    const QString middle = name.mid(info.fileName().size() + 1);
    bool ok = false;
    const std::int64_t pid = middle.section(u'-', 0, 0).toLongLong(&ok);
    const bool dead = ok && ProcessIsGone(pid);
    if ((no_build || dead) && ExamineCacheEntry(folder.filePath(name)).own()) folder.remove(name);
  }
}

// True when the source a store's stamp names (StampOf's "source") no longer
// exists; a source that cannot be examined is not taken as gone.
bool SourceIsGone(const QString& stamped) {
  return SourceNamedIsGone(QByteArray::fromPercentEncoding(stamped.toLatin1()));
}

// Removes the stores of `folder` whose source file is gone, so that the
// stores of moved or deleted libraries do not pile up. Runs only before a
// build, which is rare; an open store stays readable after its removal.
// Only the user's own stores are read, and removed.
void RemoveOrphanStores(const QDir& folder) {
  for (const QString& name : folder.entryList({QStringLiteral("library-*.store")}, QDir::Files)) {
    SqliteDb db;
    const QString path = folder.filePath(name);
    if (ExamineCacheEntry(path).kind != CacheEntry::kOwnFile) continue;
    if (!db.Open(SqliteFileUri(path, QStringLiteral("immutable=1")), SQLITE_OPEN_READONLY).ok()) {
      continue;
    }
    const StoreStamp stamp = ReadStoreStamp(db);
    db.Close();
    const auto source = stamp.find(QStringLiteral("source"));
    if (source != stamp.end() && SourceIsGone(source->second)) QFile::remove(path);
  }
}

// The store of the source `absolute` in `folder`: named after the path.
QString StorePath(const QString& absolute, const QString& folder) {
  const QString name = QString::fromLatin1(
      QCryptographicHash::hash(SourceNameBytes(absolute), QCryptographicHash::Sha1)
          .toHex()
          .left(20));
  return QDir(folder).filePath(QStringLiteral("library-%1.store").arg(name));
}

// The current store at `store`, or nothing: what is not a regular file of
// the user's own is no store.
std::shared_ptr<SqliteDb> OpenCurrent(const QString& store, const StoreStamp& stamp,
                                      const QString& source) {
  if (!TakeAwayMarkedStore(store)) return nullptr;
  const CacheEntry file = ExamineCacheEntry(store);
  if (file.kind != CacheEntry::kOwnFile) return nullptr;
  auto db = std::make_shared<SqliteDb>();
  // Stores are replaced by renaming, never changed in place: immutable.
  // Every page is checked as it is read (page_check_vfs.h); a store of
  // older code, whose pages carry no check, reads as damaged, so it is no
  // current store.
  if (!db->Open(SqliteFileUri(store, QStringLiteral("immutable=1&vfs=") +
                                         PageCheckVfsName(QFileInfo(store).path())),
                SQLITE_OPEN_READONLY | kOneThreadAtATime)
           .ok()) {
    return nullptr;
  }
  // A small page cache: opening counts every row (every leaf of donnees and
  // dico is read once), and the buffers of a large one were fresh memory
  // filled for pages read once. A mapping of the file cost more at 200,000
  // articles: the leaves of donnees lie scattered among the contenus, and
  // each one mapped its neighbours with it.
  (void)db->Exec("PRAGMA cache_size=-256");
  // A search sorts nothing large: what SQLite keeps aside for it stays in
  // memory, and a full disk is never taken for damage.
  (void)db->Exec("PRAGMA temp_store=MEMORY");
  if (ReadStoreStamp(*db) != stamp) return nullptr;
  // Damage found later, by a search, removes the store: the next start
  // builds it again rather than failing the same way for ever. A store that
  // another start has put in its place meanwhile stays.
  db->set_damage_report(
      [store, file] {
        if (ExamineCacheEntry(store) != file) return true;
        return RemoveDamagedStore(store);
      },
      QStringLiteral("La copie de travail (%1) de la bibliothèque %2 est endommagée ; elle sera "
                     "refaite au prochain démarrage.")
          .arg(store, source),
      QStringLiteral("La copie de travail (%1) de la bibliothèque %2 est endommagée et n'a pas pu "
                     "être supprimée ; supprimez-la pour qu'elle soit refaite.")
          .arg(store, source));
  return db;
}

// Passes every row on to the store's writer and moves the lock's time on
// a few times a second, so that a start waiting for this build sees it
// move however slowly the source is read (the rows reach the store's file
// in bursts).
class MovingSink : public LibrarySink {
 public:
  MovingSink(LibrarySink& sink, BuildLock& lock) : sink_(sink), lock_(lock) {}

  Status AddArticle(const QString& reference, const QString& numart,
                    const QString& contenu) override {
    Moved();
    return sink_.AddArticle(reference, numart, contenu);
  }
  Status AddArticleWin1252(const QString& reference, const QString& numart,
                           QByteArray contenu) override {
    Moved();
    return sink_.AddArticleWin1252(reference, numart, std::move(contenu));
  }
  Status AddWord(const QString& mot, const QString& liste) override {
    Moved();
    return sink_.AddWord(mot, liste);
  }
  Status AddParameter(const QString& nbarticles) override {
    Moved();
    return sink_.AddParameter(nbarticles);
  }

 private:
  static constexpr int kRowsPerLook = 64;
  static constexpr std::chrono::milliseconds kTouchInterval{250};

  void Moved() {
    if (++rows_ % kRowsPerLook != 1) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - touched_ < kTouchInterval) return;
    touched_ = now;
    lock_.Touch();
  }

  LibrarySink& sink_;
  BuildLock& lock_;
  long long rows_ = 0;
  std::chrono::steady_clock::time_point touched_{};
};

// One opening of the store of a source: the folders tried in turn, then
// memory; what was passed over on the way is told at the end, once.
class StoreOpening {
 public:
  StoreOpening(const QString& source_path, const StoreCacheOptions& options,
               const std::function<Status(LibrarySink&)>& read)
      : absolute_(AbsoluteFileName(source_path)),
        stamp_(StampOf(absolute_)),
        options_(options),
        read_(read) {}

  StatusOr<std::shared_ptr<SqliteDb>> Run() {
    QStringList folders;
    if (!options_.cache_folder.isEmpty()) {
      folders << options_.cache_folder;
    } else {
      folders << DefaultCacheFolder();
      // A default folder that is not the user's alone ($XDG_CACHE_HOME
      // shared, or another's) gives way to the one under the home folder.
      if (const QString home = HomeCacheFolder(); !home.isEmpty() && home != folders.front()) {
        folders << home;
      }
    }
    if (!stamp_.empty() && !options_.in_memory) {
      for (const QString& folder : folders) {
        if (folder.isEmpty()) continue;
        if (std::optional<StatusOr<std::shared_ptr<SqliteDb>>> opened = InFolder(folder)) {
          return Told(std::move(*opened), folder);
        }
      }
    }
    return Told(InMemory(), QString());
  }

 private:
  // The store in `folder`, or nothing when the folder cannot hold it.
  std::optional<StatusOr<std::shared_ptr<SqliteDb>>> InFolder(const QString& folder) {
    if (!MakePrivateFolder(folder)) return std::nullopt;
    if (!IsFolderOfTheUserAlone(folder) && !CloseToOthers(folder)) {
      passed_over_ << folder;
      return std::nullopt;
    }
    const QString store = StorePath(absolute_, folder);
    if (!Usable(store)) return std::nullopt;
    if (auto db = OpenCurrent(store, stamp_, absolute_)) {
      RemoveAbandonedBuilds(store, false);
      return db;
    }
    // One start builds; the others wait for its store, then open it.
    BuildLock lock(folder);
    if (lock.foreign()) {
      passed_over_ << lock.path();
      return std::nullopt;
    }
    const bool lock_held = lock.Wait(options_);
    if (auto db = OpenCurrent(store, stamp_, absolute_)) return db;
    if (!Usable(store)) return std::nullopt;
    RemoveAbandonedBuilds(store, lock_held);
    RemoveOrphanStores(QDir(folder));
    return Build(store, lock);
  }

  // Whether the store may be built at `store`: nothing there, or what is
  // there is the user's. A file the user's alone that others could write
  // is no store to read, and told.
  bool Usable(const QString& store) {
    const CacheEntry found = ExamineCacheEntry(store);
    if (found.kind == CacheEntry::kForeign || found.others_can_write) passed_over_ << store;
    return found.kind != CacheEntry::kForeign;
  }

  // Builds the store in a temporary file beside `store` and renames it into
  // place.
  StatusOr<std::shared_ptr<SqliteDb>> Build(const QString& store, BuildLock& lock) {
    const QString temporary =
        store + QStringLiteral(".%1-%2.part")
                    .arg(CurrentProcessId())
                    .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    bool store_at_fault = false;
    bool folder_full = false;
    Status s = Status::Ok();
    {
      SqliteDb db;
      // Exclusive: a file of anyone at that name fails the opening, which
      // never follows a link. Pages checked, and SQLite's temporary files
      // (the sorts of the indexes) in the cache folder beside the store,
      // never in a system temporary folder that may be full or shared.
      const QString folder = QFileInfo(store).path();
      s = db.Open(
          SqliteFileUri(temporary, QStringLiteral("vfs=") + PageCheckVfsName(folder)),
          SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE | kOneThreadAtATime);
      if (s.ok()) s = ReservePageChecks(db.get());
      if (s.ok()) s = db.Exec("PRAGMA temp_store=FILE");
      if (!s.ok()) {
        store_at_fault = true;
      } else {
        s = BuildWorkingStore(
            db,
            [&](LibrarySink& sink) {
              MovingSink moving(sink, lock);
              return read_(moving);
            },
            stamp_, &store_at_fault);
      }
      // Only a store whose every write and whose close succeeded is put in
      // place (a full disk shows at the latest here).
      if (s.ok()) {
        s = db.CloseChecked();
        store_at_fault = !s.ok();
      }
      folder_full = db.is_open() && (sqlite3_errcode(db.get()) & 0xFF) == SQLITE_FULL;
    }
    if (!s.ok()) {
      QFile::remove(temporary);
      if (!store_at_fault) return UnlessChanged(s);
      // A folder that cannot hold the store (read-only, full) is no reason
      // to refuse the library: build it in memory instead.
      StatusOr<std::shared_ptr<SqliteDb>> in_memory = InMemory();
      if (in_memory.ok() || !folder_full) return in_memory;
      return Status::Error(
          QStringLiteral("Le dossier %1 est plein : la copie de travail de la "
                         "bibliothèque %2 n'a pas pu y être faite, ni en "
                         "mémoire : %3")
              .arg(QFileInfo(store).path(), absolute_, in_memory.status().message()));
    }
    // A source changed while it was read gave a store of neither version.
    if (Changed()) {
      QFile::remove(temporary);
      return ChangedFailure();
    }
    if (!RenameReplacing(temporary, store)) {
      QFile::remove(temporary);
      return InMemory();
    }
    if (auto db = OpenCurrent(store, stamp_, absolute_)) return db;
    return InMemory();
  }

  StatusOr<std::shared_ptr<SqliteDb>> InMemory() {
    in_memory_ = true;
    StatusOr<std::shared_ptr<SqliteDb>> built = BuildStoreInMemory(read_);
    if (Changed()) return ChangedFailure();
    return built;
  }

  // A failure of the source's reading, or the source's change that caused
  // it (a library rewritten in place reads as damaged).
  Status UnlessChanged(Status failure) const { return Changed() ? ChangedFailure() : failure; }
  bool Changed() const { return !stamp_.empty() && StampOf(absolute_) != stamp_; }
  Status ChangedFailure() const { return Status::Error(ChangedWhileReadMessage(absolute_)); }

  // `opened`, once the user is told what was passed over, if anything.
  StatusOr<std::shared_ptr<SqliteDb>> Told(StatusOr<std::shared_ptr<SqliteDb>> opened,
                                           const QString& folder) {
    if (passed_over_.isEmpty() || !options_.on_notice || !opened.ok()) return opened;
    passed_over_.removeDuplicates();
    const QString where = in_memory_ || folder.isEmpty() ? QStringLiteral("en mémoire")
                                                         : QStringLiteral("dans %1").arg(folder);
    options_.on_notice(
        QStringLiteral("Laissé de côté, car un autre utilisateur en est le propriétaire ou peut "
                       "y écrire : %1. La copie de travail de la bibliothèque %2 est faite %3.")
            .arg(passed_over_.join(QStringLiteral(", ")), absolute_, where));
    return opened;
  }

  const QString absolute_;
  const StoreStamp stamp_;
  const StoreCacheOptions& options_;
  const std::function<Status(LibrarySink&)>& read_;
  QStringList passed_over_;
  bool in_memory_ = false;
};

}  // namespace

StatusOr<std::shared_ptr<SqliteDb>> BuildStoreInMemory(
    const std::function<Status(LibrarySink&)>& read) {
  auto db = std::make_shared<SqliteDb>();
  Status s = db->Open(QStringLiteral(":memory:"),
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | kOneThreadAtATime);
  // The sorts of the indexes in memory too, never in the system's
  // temporary folder: they hold no more than the store beside them.
  if (s.ok()) s = db->Exec("PRAGMA temp_store=MEMORY");
  if (s.ok()) s = BuildWorkingStore(*db, read, {});
  if (!s.ok()) return s;
  return db;
}

StatusOr<std::shared_ptr<SqliteDb>> OpenCachedStore(
    const QString& source_path, const StoreCacheOptions& options,
    const std::function<Status(LibrarySink&)>& read) {
  return StoreOpening(source_path, options, read).Run();
}

}  // namespace sorvane
